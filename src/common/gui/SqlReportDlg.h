#pragma once
// "SQL-Report": the SQL list. It asks for a query first (one SELECT), runs
// it lower-cased in a read-only transaction and shows the rows in a grid
// numbered from 1; a click on a column heading sorts by it, the print button
// prints the grid as "SQL Report". A query that fails is offered again.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"

#include <QLabel>

enum : int {
  IDC_SQLREPORT_GRID = 101,
  IDC_SQLREPORT_CAPTION = 1071,
  IDC_SQLREPORT_PRINT = 1135,
};

class CSqlReportDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CSqlReportDlg(QWidget* parent = nullptr);

  static constexpr int kMaxColumns = 500;

  // Fills the grid with the query's rows; false (with a message) when it
  // did not run.
  bool RunQuery(const QString& sql);
  CGridBase& Grid() { return m_grid; }

protected:
  void OnInitDialog() override;
  int OnNotify(int code, NotifyRecord& record) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void OnPrint();
  void LayoutResult();

  QLabel m_caption;
  CImageButton m_btnPrint;
  CGridBase m_grid;
  bool m_bResultShown = false;
};

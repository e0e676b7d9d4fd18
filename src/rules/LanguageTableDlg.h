#pragma once
// "Sprachtabelle": the whole text table StaticID as a grid edited in place;
// each changed cell reaches the table at once. With read-only rights at the
// language-table menu point the grid only shows.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"

#include <QPushButton>

// Control ids.
enum : int {
  IDC_LT_GRID = 1001,
};

// Writes the text into the column (0 ID, 1 Text, 2..6 Lang1..Lang5) of the
// key's row, appending the row when the key has none; a text equal to the
// stored one writes nothing. False when nothing could be written.
bool WriteLanguageCell(const QString& key, int column, const QString& text);

class CLanguageTableDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CLanguageTableDlg(QWidget* parent = nullptr);

protected:
  void OnInitDialog() override;
  int OnNotify(int code, NotifyRecord& record) override;

private:
  CGridBase m_grid;
  QPushButton m_btnClose;
  bool m_bReadOnly = false;
};

#pragma once
// "Abnormitätenliste": for chosen persons and a period the days whose
// bookings look wrong (an odd count, core-time violations, bookings outside
// the frame time, working days without entry). The list shows one line per
// person, which opens into its day lines, and a total line; it jumps to a
// day in the bookings window, exports to "export.csv" and prints through the
// grid print. The exception list of the balance-list document does all the
// counting. Modal.

#include "common/data/GroupPersonNode.h"
#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "overviews/SaldoDoc.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <array>
#include <vector>

enum : int {
  IDC_FAILURE_LIST = 101,
  IDC_FAILURE_EXPORT = 1015,
  IDC_FAILURE_REFRESH = 1017,
  IDC_FAILURE_PERSONS = 1018,
  IDC_FAILURE_PRINT = 1135,
  IDC_FAILURE_FROM = 1220,
  IDC_FAILURE_TO = 1221,
  IDC_FAILURE_ODD = 1302,
  IDC_FAILURE_SOFT = 1303,
  IDC_FAILURE_CORE = 1304,
  IDC_FAILURE_FRAME = 1305,
  IDC_FAILURE_NO_ENTRY = 1306,
  IDC_FAILURE_ALL_BOOKINGS = 1307,
  IDC_FAILURE_FIRST_LAST = 1308,
};

// Menu items of the list.
enum : int {
  ID_FAILURE_DAY = 1000,
  ID_FAILURE_ABSENCES = 1001,
  ID_FAILURE_HIDE_COLUMN = 2000,
  ID_FAILURE_SHOW_COLUMN = 2001, // + column
};

using FailureColumnFlags = std::array<bool, CSaldoDoc::kExceptionColumns>;

// The shown columns of the stored text: only a "0" hides its column.
FailureColumnFlags ReadFailureColumns(const QString& stored);
// Twelve characters, "1" for a shown and "0" for a hidden column.
QString FailureColumnText(const FailureColumnFlags& shown);
// One line of "export.csv" in Windows-1252: each text followed by ";", the
// line ended by a carriage return. A text holding ";" or a line break is
// quoted CSV-style (its quotes doubled), so that it stays one field; all
// others stand unquoted.
QByteArray FailureExportLine(const QStringList& texts);

class CFailureListDlg : public CAppDialog {
  Q_OBJECT
public:
  static constexpr int kColumns = CSaldoDoc::kExceptionColumns;
  static constexpr int kNoEntryColumn = 11; // "kein Eintrag", where the person menu opens

  explicit CFailureListDlg(QWidget* parent = nullptr);
  ~CFailureListDlg() override;

  void OnChoosePersons();
  void BuildList();
  void OnExport();
  void OnPrint();
  int OnNotify(int code, NotifyRecord& record) override;

  CGridBase& List() { return m_list; }
  const CSaldoDoc& Document() const { return m_document; }
  const FailureColumnFlags& ShownColumns() const { return m_shown; }

protected:
  void OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void BuildControls();
  void SetUpList();
  void ShowColumn(int column, bool shown);
  QStringList ResultLine(int line) const;
  bool IsDayLine(int line) const;
  void FillListLine(int row);
  void InsertListLine(int row, int line);
  void OnToggleLine(int row);
  void OnMenuOpening(int column, int row);
  void OnMenuItem(int item);
  bool SelectLinePerson(int row);
  void JumpToDay(int row);
  void FreePersons();

  CImageButton m_btnRefresh;
  CImageButton m_btnExport;
  CImageButton m_btnPrint;
  CImageButton m_btnPersons;
  QLabel m_labelFrom;
  QLabel m_labelTo;
  QLabel m_from; // 1220, DD.MM.YY
  QLabel m_to;   // 1221
  QCheckBox m_checkOdd;
  QCheckBox m_checkSoft; // hidden, passed to nothing
  QCheckBox m_checkCore;
  QCheckBox m_checkFrame;
  QCheckBox m_checkNoEntry;
  QRadioButton m_radioAll;
  QRadioButton m_radioFirstLast;
  QButtonGroup m_coreChoice;
  QWidget* m_pTop = nullptr;
  CGridBase m_list;

  std::array<QString, kColumns> m_titles;
  std::array<int, kColumns> m_factors{};
  FailureColumnFlags m_shown{};
  CSaldoDoc m_document;
  QPixmap m_closedImage;
  QPixmap m_openImage;
  GroupPersonNode* m_pPersons = nullptr;
  QString m_strFirst; // YYYYMMDD
  QString m_strLast;

  // The result line of each list row; the right-clicked cell of the last menu.
  std::vector<int> m_rowLines;
  int m_nMenuColumn = -1;
  int m_nMenuRow = -1;
};

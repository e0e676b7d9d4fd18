#pragma once
// "Gruppenbuchungen": lines of days with a begin, an optional end and an
// optional function code, booked for every chosen person at once
// (bookings/GroupBooking.h). Modal; "&Übernehmen" books the lines, empties
// them and keeps the dialog open. The persons are the selector's, told
// apart by file number. Booking needs full access to the bookings.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"

#include <QListWidget>
#include <QPushButton>
#include <vector>

enum : int {
  IDC_GROUPBOOK_LINES = 101,
  IDC_GROUPBOOK_AVAILABLE = 1018,
  IDC_GROUPBOOK_CHOSEN = 1019,
  IDC_GROUPBOOK_CHOOSE = 1021,
  IDC_GROUPBOOK_UNCHOOSE = 1022,
  IDC_GROUPBOOK_UNCHOOSE_ALL = 1023,
  IDC_GROUPBOOK_CHOOSE_ALL = 1025,
  IDC_GROUPBOOK_ADD = 1147,
  IDC_GROUPBOOK_DELETE = 1148,
  IDM_GROUPBOOK_DELETE = 1000,
  IDM_GROUPBOOK_ADD = 1001,
};

class CGroupBookingDlg : public CAppDialog {
  Q_OBJECT
public:
  enum : int { COL_DAY, COL_BEGIN, COL_END, COL_CODE, COL_COUNT };

  explicit CGroupBookingDlg(QWidget* parent = nullptr);

  int OnNotify(int code, NotifyRecord& record) override;

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  void BuildControls();
  void OnAddLine();
  void OnDeleteLine();
  void CheckCell(int col, int row);
  static void MoveEntries(QListWidget& from, QListWidget& to, bool all);
  // A line with a begin or an end but no day: the user is told, naming the
  // line and the column, and the answer is true.
  bool RefuseMissingDay(int row) const;
  // A begin or an end that is no time (marked "Fehler"): the user is told,
  // naming the column and quoting what was typed, and the answer is true.
  bool RefuseBadTime(int col, int row) const;
  // The column of the line's first refused cell, told to the user; -1 when
  // the line may be booked.
  int RefusedColumn(int row) const;
  std::vector<QString> ChosenPersons() const;

  CGridBase m_lines;
  QListWidget m_available;
  QListWidget m_chosen;
  QPushButton m_btnChoose;
  QPushButton m_btnChooseAll;
  QPushButton m_btnUnchoose;
  QPushButton m_btnUnchooseAll;
  CButtonAdd m_btnAdd;
  CButtonDelete m_btnDelete;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
  QString m_strChoices;  // the function-code names, each followed by a line break
  int m_nLinesMade = 0;
};

#pragma once
// The common frame of the account editing and the account transfer: one
// person's day with its accounts in a list of "Konto", "Bezeichner",
// "Summe" and "Korrektur", the day field with its buttons for the day
// before and after, and the person taken from the main window's selector by
// its number.

#include "bookings/DayAccounts.h"
#include "common/gui/AppDialog.h"
#include "common/gui/DateEdit.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"

#include <vector>

class QLayout;

enum : int {
  IDC_ACC_LIST = 101,
  IDC_ACC_DATE = 1141,
  IDC_ACC_PREV_DAY = 1144,
  IDC_ACC_NEXT_DAY = 1145,
  IDC_ACC_DAY_GROUP = 1208,
};

// The list's columns.
enum : int { kColAccount = 0, kColName = 1, kColSum = 2, kColCorrection = 3 };

// A list whose cells open for editing only in one column (none: -1).
class CCorrectionGrid : public CGridBase {
  Q_OBJECT
public:
  int m_nEditableColumn = -1;

protected:
  bool OnEditStarting(int col, int row) override { return col == m_nEditableColumn && CGridBase::OnEditStarting(col, row); }
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
};

class CAccountDayDlg : public CAppDialog {
  Q_OBJECT
public:
  const QString& Date() const { return m_strDate; }
  const QString& Person() const { return m_strPerson; }
  CCorrectionGrid& List() { return m_list; }

protected:
  CAccountDayDlg(int templateId, QWidget* parent);

  // The day group with its field and buttons.
  QLayout* BuildDayRow(const QString& dayLabel);
  // The list's four columns; the name column's width and language key.
  void SetUpList(int nameWidth, const char* nameKey);
  void ShowDate();
  // The selector's person into the title and Person(); false (Person()
  // unchanged) when the person table does not know the number.
  bool TakePerson();
  // Fills the list with the lines, from row 0.
  void ShowLines(const std::vector<CorrectionLine>& lines);
  // A failed write or recalculation is shown; the main window's views reload.
  void ReportAndRefresh(const BookingResult& result);
  // The window's day changed: refill.
  virtual void OnDayChanged() = 0;
  void keyPressEvent(QKeyEvent* event) override;

  QString m_strDate;    // YYYYMMDD, the day the list shows
  QString m_strPerson;  // FileNr
  CDateEdit m_date;
  CImageButton m_btnPrevDay;
  CImageButton m_btnNextDay;
  CCorrectionGrid m_list;

private:
  void OnPrevDay();
  void OnNextDay();
  void OnDateChanged();
  void LoadDateOfField();
  void TakeDateOfField();

  bool m_bDayUnchecked = false;  // the day field was left for "Beenden" without its check
};

#pragma once
// The pattern of a dialog: its controls are built in one function and
// registered under their ids, its message map sends each command to one
// handler, OnAnyCommand sees every command first, and OnNotify takes the
// notices of the grid and the time edit. The values a user enters are
// checked by a function that needs no window. The results are read from
// the dialog's members after it ended with OK.
//
// The dialog keeps a list of bookings: a date, a time and a number are
// added to the list, a row of the list can be loaded, deleted and the list
// printed. The number can be chosen in a dialog of its own.

#include "common/gui/AppDialog.h"
#include "common/gui/DateEdit.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "common/gui/NumberEdit.h"
#include "common/gui/SeparatorStatic.h"
#include "common/gui/TimeEdit.h"

#include <QPushButton>
#include <QStringList>

// Control ids.
enum : int {
  IDC_EXAMPLE_LIST = 101,
  IDC_EXAMPLE_NUMBER = 1134,
  IDC_EXAMPLE_PRINT = 1135,
  IDC_EXAMPLE_DATE = 1141,
  IDC_EXAMPLE_TIME = 1146,
  IDC_EXAMPLE_ADD = 1147,
  IDC_EXAMPLE_DELETE = 1148,
  IDC_EXAMPLE_CHOOSE = 1149,
  IDC_EXAMPLE_SEPARATOR = 1293,
};

// The message for a booking that cannot be added, or empty.
QString CheckBooking(const QString& date, int minutes);

class CExampleDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CExampleDlg(QWidget* parent = nullptr);

  QStringList m_bookings;  // after OK: "date time number" per row
  QStringList m_log;       // what ran, in order (for the tests)

protected:
  void OnInitDialog() override;
  void OnAnyCommand() override;
  void OnOK() override;
  int OnNotify(int code, NotifyRecord& record) override;

private:
  void BuildControls();
  void OnAdd();
  void OnDelete();
  void OnPrint();
  void OnChooseNumber();
  void OnNumberChanged();
  void LoadRow(int row);
  QStringList ListLines() const;

  CSeparatorStatic m_separator;
  CDateEdit m_editDate;
  CTimeEdit m_editTime;
  CNumberEdit m_editNumber;
  CGridBase m_list;
  CButtonAdd m_btnAdd;
  CButtonDelete m_btnDelete;
  CButtonPrint m_btnPrint;
  QPushButton m_btnChoose;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
  bool m_bOpened = false;  // commands during OnInitDialog are no changes
};

#pragma once
// "Buchungen": the bookings of the main window's current person and day,
// as pairs of come and go, with the day plan, the abnormalities, the day
// accounts and an edit area that adds, changes, moves and deletes bookings.
// A modeless window; closing hides it and tells the main window (10001).

#include "bookings/BookingDay.h"
#include "bookings/BookingStore.h"
#include "bookings/DayAccounts.h"
#include "bookings/DayProgramResolver.h"
#include "common/gui/AppDialog.h"

#include <array>

class CGridBase;
class CImageButton;
class CTimeEdit;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

enum : int {
  IDC_BK_CALENDAR = 1285,
  IDC_BK_DAYPLAN_CODE = 1256,
  IDC_BK_DAYPLAN_NAME = 1279,
  IDC_BK_BOOKINGS = 1101,
  IDC_BK_ACCOUNTS = 1100,
  IDC_BK_ABNORMALITIES = 1102,
  IDC_BK_TIME = 1146,
  IDC_BK_FUNCTION = 1132,
  IDC_BK_COST = 1134,
  IDC_BK_PROJECT = 1135,
  IDC_BK_TERMINAL = 1149,
  IDC_BK_SERVER = 1150,
  IDC_BK_STATUS = 1133,
  IDC_BK_ERRAND_END = 1152,
  IDC_BK_ORIGINAL = 1272,
  IDC_BK_ROUNDED = 1151,
  IDC_BK_AUTO = 1379,
  IDC_BK_BEFORE_MIDNIGHT = 1382,
  IDC_BK_BEFORE_END = 1380,
  IDC_BK_AFTER_MIDNIGHT = 1381,
  IDC_BK_FRAME_BEFORE = 1313,
  IDC_BK_FRAME_AFTER = 1314,
  IDC_BK_HUNDREDTHS = 1009,
  IDC_BK_COMMENT = 1153,
  IDC_BK_ADD = 1147,
  IDC_BK_DELETE = 1148,
};

constexpr int kBookingsClosedCode = 10001;

class CBookingsPane : public CAppDialog {
  Q_OBJECT
public:
  explicit CBookingsPane(QWidget* parent = nullptr);

  // Shows the window modeless.
  void Create();

  int OnNotify(int code, NotifyRecord& record) override;

  void LoadPersonDay();
  int ResolveDayProgram(const QString& date);
  void FillBookingList();
  void FillAccounts();
  // 0 a new booking, 1 a change, -1 nothing stored (bad input), -2 refused
  // with a message of its own.
  int StoreBookings();
  void DeleteBooking();
  void SetFrameTimeCorrection(FrameEdge edge);

  // What the window holds, for its users and tests.
  const ListedDay& Day() const { return m_day; }
  const QString& Person() const { return m_strPerson; }
  int DayStart() const { return m_nDayStart; }
  int DayEnd() const { return m_nDayEnd; }
  int DayProgram() const { return m_nDayProgram; }

protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnAnyCommand() override;

private:
  void BuildControls();
  void FillCodeLists();
  void SetUpGrids();
  void OnAdd();
  void OnComment();
  void OnHundredths();
  void OnDateSelected();
  void ShowSelectedBooking();
  void SelectListEntry(QComboBox* list, const QString& name);
  void ShowFailure(const BookingResult& result);
  void AfterWrite();
  void ReloadAfterRefusal();
  QString ListChoice(const QComboBox* list) const;
  DayChoice Choice() const;
  bool ReadOnly() const;

  // Person and day.
  QString m_strPerson;        // FileNr
  QString m_strStandardGroup; // PersStam Time1
  QString m_strDate;          // YYYYMMDD
  int m_nDayProgram = 0;
  int m_nDayStart = 0;        // S
  int m_nDayEnd = -1;         // E
  int m_nNextDayStart = 0;
  CDayProgramResolver m_resolver;
  ListedDay m_day;
  int m_nSelectedHalf = 0;    // 0 come, 1 go
  std::array<int, 3> m_abnormalities{};
  bool m_bHundredths = false;

  QCalendarWidget* m_pCalendar = nullptr;
  QLabel* m_pDayPlanCode = nullptr;
  QLabel* m_pDayPlanName = nullptr;
  CGridBase* m_pBookings = nullptr;
  CGridBase* m_pAccounts = nullptr;
  CGridBase* m_pAbnormalities = nullptr;
  CTimeEdit* m_pTime = nullptr;
  CTimeEdit* m_pErrandEnd = nullptr;
  QComboBox* m_pFunction = nullptr;
  QComboBox* m_pCost = nullptr;
  QComboBox* m_pProject = nullptr;
  QComboBox* m_pStatus = nullptr;
  QLineEdit* m_pTerminal = nullptr;
  QLineEdit* m_pServer = nullptr;
  QLineEdit* m_pOriginal = nullptr;
  QLineEdit* m_pRounded = nullptr;
  std::array<QRadioButton*, 4> m_choices{};
  QCheckBox* m_pFrameBefore = nullptr;
  QCheckBox* m_pFrameAfter = nullptr;
  QCheckBox* m_pHundredths = nullptr;
  CImageButton* m_pAdd = nullptr;
  CImageButton* m_pOk = nullptr;
  CImageButton* m_pDelete = nullptr;
};

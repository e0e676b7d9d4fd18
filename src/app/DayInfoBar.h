#pragma once
// The docking pane "Buchungen" of the main window: for the person of the
// person selector and the main window's current day, the general facts,
// the accounts and the bookings of the day in three lists, with a toolbar
// to add and delete bookings and to comment the day. A time typed into the
// bookings list is stored at once and the lists filled anew; a booking the
// pane stored keeps its time editable. Adding and deleting need full access
// to the bookings window's menu point. The day is recalculated half a
// second after the last of a run of edits. The lists are filled on notice
// 10006.

#include "common/gui/Notify.h"
#include "shell/DayBookingEdit.h"

#include <QTimer>
#include <QWidget>
#include <vector>

class CDayGridCtrl;
class CDayInfoToolBar;

enum : int {
  IDD_DAY_PANE = 131,
  IDC_DAY_BOOKINGS = 2,
  IDC_DAY_ACCOUNTS = 3,
  IDC_DAY_GENERAL = 4,
  ID_DAY_RECALC_TIMER = 200,
};

class CDayInfoBar : public QWidget, public CNotifyReceiver {
  Q_OBJECT
public:
  explicit CDayInfoBar(QWidget* parent = nullptr);

  // 9002 from the bookings list stores the edit; 10006 refills the pane.
  int OnNotify(int code, NotifyRecord& record) override;
  void FillPane();
  // 0 new booking, 1 updated (either shown as stored, selected), -1
  // nothing stored, kBookingChanged refused (the pane is filled anew).
  int StoreBookingEdit(int column, int row);

  void OnNewBooking();
  void OnDeleteBooking();
  void OnChangeComment();
  void OnTimer(int id);

  CDayGridCtrl* GeneralList() const { return m_pGeneral; }
  CDayGridCtrl* AccountList() const { return m_pAccounts; }
  CDayGridCtrl* BookingList() const { return m_pBookings; }
  CDayInfoToolBar* ToolBar() const { return m_pToolBar; }
  const DayBookingState& State() const { return m_state; }
  bool RecalcPending() const { return m_timer.isActive(); }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void OnCreate();
  void FillAccounts();
  void FillBookings();
  void AddAccountRow(const QString& label, const QString& value);
  void RecalcLayout();
  void RecalculateAndNotify(const QString& person, bool extend);
  void RefreshMonthOverview();
  void RefuseChangedBooking();
  void RefuseUnstoredBooking();
  void ShowStoredBooking(const StoredBooking& booking);
  bool IsOwnBooking(const StoredBooking& booking) const;
  // True with full access; else the no-right message is shown.
  bool CheckBookingRight() const;

  CDayGridCtrl* m_pGeneral;
  CDayGridCtrl* m_pAccounts;
  CDayGridCtrl* m_pBookings;
  CDayInfoToolBar* m_pToolBar;
  DayBookingState m_state;
  int m_nDayPlan = -1;
  std::vector<StoredBooking> m_ownBookings;  // the rows this pane stored
  QTimer m_timer;  // the deferred recalculation (timer 200)
};

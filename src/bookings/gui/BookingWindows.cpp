/*
 * Ties window class names to the code that opens them, so the main window can open a bookings
 * window by name. Modeless windows get a function that creates the object, shows it and hands the
 * pointer back; modal dialogs are registered by type alone. The registration has to run before a
 * command asks for one of these names.
 */
#include "bookings/gui/BookingWindows.h"

#include "bookings/gui/AbsenceDlg.h"
#include "bookings/gui/AccountEditDlg.h"
#include "bookings/gui/AccountTransferDlg.h"
#include "bookings/gui/BadBookingsDlg.h"
#include "bookings/gui/BookingsPane.h"
#include "bookings/gui/CorrectionRequestsDlg.h"
#include "bookings/gui/GroupBookingDlg.h"
#include "bookings/gui/ReadLostDataDlg.h"
#include "bookings/gui/FailureListDlg.h"
#include "common/format/DateUtil.h"
#include "shell/FrameAccess.h"
#include "shell/ShellRegistry.h"

void RegisterBookingWindows()
{
  // The second argument is not used; the pane takes its person and day from the main window when
  // it loads.
  ShellRegistry().RegisterModeless(QStringLiteral("CBookingsPane"), [](QWidget* parent, int) {
    auto* pane = new CBookingsPane(parent);
    pane->Create();
    return pane;
  });
  RegisterModalDialog<CAbsenceDlg>("CAbsenceDlg");

  // The account editing opens on the main window's day, which it then keeps.
  ShellRegistry().RegisterModeless(QStringLiteral("CAccountEditDlg"), [](QWidget* parent, int) {
    auto* dialog = new CAccountEditDlg(parent);
    // Today serves as the day when there is no main window.
    dialog->CreateModeless(TheMainFrame() ? TheMainFrame()->CurrentDay() : GetToday());
    return dialog;
  });
  RegisterModalDialog<CAccountTransferDlg>("CAccountTransferDlg");
  RegisterModalDialog<CCorrectionRequestsDlg>("CCorrectionRequestsDlg");
  RegisterModalDialog<CBadBookingsDlg>("CBadBookingsDlg");
  RegisterModalDialog<CReadLostDataDlg>("CReadLostDataDlg");
  RegisterModalDialog<CGroupBookingDlg>("CGroupBookingDlg");
  RegisterModalDialog<CFailureListDlg>("CFailureListDlg");
}

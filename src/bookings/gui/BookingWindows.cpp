#include "bookings/gui/BookingWindows.h"

#include "bookings/gui/AbsenceDlg.h"
#include "bookings/gui/BookingsPane.h"
#include "shell/ShellRegistry.h"

void RegisterBookingWindows()
{
  ShellRegistry().RegisterModeless(QStringLiteral("CBookingsPane"), [](QWidget* parent, int) {
    auto* pane = new CBookingsPane(parent);
    pane->Create();
    return pane;
  });
  RegisterModalDialog<CAbsenceDlg>("CAbsenceDlg");
}

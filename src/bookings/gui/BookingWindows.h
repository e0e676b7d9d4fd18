#pragma once
// Registers the bookings window, the absence dialog, the account editing,
// the account transfer, the repair tools (correction requests, bookings
// without a person, lost terminal data, group bookings) and the
// abnormalities list with the main window's command table.
void RegisterBookingWindows();

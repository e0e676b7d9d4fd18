#pragma once
// Registers the bookings window, the absence dialog, the account editing,
// the account transfer and the repair tools (correction requests, bookings
// without a person, lost terminal data, group bookings) with the main
// window's command table.
void RegisterBookingWindows();

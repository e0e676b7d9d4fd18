#pragma once
// Registers the bookings window, the absence dialog, the account editing
// and the account transfer with the main window's command table.
void RegisterBookingWindows();

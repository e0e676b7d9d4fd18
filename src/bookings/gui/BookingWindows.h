#pragma once
// Registers the bookings window, the absence dialog, the account editing,
// the account transfer and the abnormalities list with the main window's
// command table.
void RegisterBookingWindows();

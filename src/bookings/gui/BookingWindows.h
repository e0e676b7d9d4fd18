#pragma once
// Registers the bookings window with the main window's command table.
void RegisterBookingWindows();

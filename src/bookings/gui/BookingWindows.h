#pragma once
// Registers the bookings window and the absence dialog with the main
// window's command table.
void RegisterBookingWindows();

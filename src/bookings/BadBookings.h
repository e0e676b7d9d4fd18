#pragma once
// The store of bookings without a person (table Badbooks, the columns of
// the month booking tables, PersId holding the card as the terminal sent
// it), without a window: its rows, the owner of a card as the terminal
// intake finds it, and moving a row to its owner or deleting it. A move
// appends the booking to its month's table (created first, as the intake
// does) and deletes it from the store in one transaction.

#include <QString>
#include <vector>

struct BadBooking {
  int recNum = 0;
  QString card;  // PersId of the row
  QString date;  // YYYYMMDD
  int time = 0;  // minutes
  int mc = 0;    // function code
};

// Every row, by card, then as stored.
std::vector<BadBooking> ListBadBookings();

// The FileNr of the card's owner; empty when nobody owns it.
QString BadBookingOwner(const QString& card);

enum class BadBookingOutcome {
  Done,       // moved, or deleted
  RowGone,    // another workstation moved or deleted the row
  NoTable,    // the month's table could not be made, or the row's date names none
              // (no real day, or one outside the years the date fields take)
  NotStored,  // a statement or the commit failed: nothing changed
};

// Appends the row's booking to the person's month table (Time, Mc, GsTn,
// GtTn and Id copied) and deletes it from the store.
BadBookingOutcome MoveBadBooking(int recNum, const QString& person, QString* date = nullptr);
BadBookingOutcome DeleteBadBooking(int recNum);

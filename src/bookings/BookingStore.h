#pragma once
// What "&Übernehmen" and "&Löschen" of the bookings window do to the tables,
// without the window: a typed booking stored as a new booking, a change or a
// move to another date, a listed booking deleted; each with its change-log
// row in one transaction, then the person's day recalculated. Tables that
// the unit needs are created before its transaction begins.

#include "calc/BookingItem.h"

#include <QString>

// The edit area of the window, as a store takes it.
struct BookingEdit {
  QString person;         // FileNr of the window's person
  QString displayedDate;  // YYYYMMDD, the day that is recalculated
  QString date;           // YYYYMMDD the typed time was assigned to
  int time = 0;           // minutes
  int errandEnd = -1;     // Diff; -1 when none was given
  int clockState = 0;     // 50 come, 51 go, 0 none
  QString codeName;       // McDef Name; empty for "<kein>"
  QString costName;       // Cost Name; empty for "<keine>"
  QString projectName;    // Projects Name; empty for "<kein>"
};

// The day as the window lists it: its bookings with the placeholders for
// missing ones, and the selected entry.
struct ListedDay {
  BookingList bookings;
  int selected = -1;        // index into bookings; -1 none
  bool newBooking = false;  // "&Hinzufügen" was pressed since the last store
};

enum class BookingOutcome {
  Added,       // a new booking (a moved one as well)
  Changed,
  Deleted,
  Nothing,     // nothing selected, a placeholder, or no table to delete from
  NoTable,     // the month's booking table could not be created
  PersonGone,  // the person has no PersStam row any more
  RowGone,     // the listed row was deleted or changed since the window read it
  NotStored,   // a statement or the commit failed: nothing was written
  Refused,     // a day outside the years the date fields take: told, nothing written
};

struct BookingResult {
  BookingOutcome outcome = BookingOutcome::Nothing;
  bool untilToday = false;    // the recalculation went on up to today
  bool recalculated = false;  // the recalculation ran through
};

// Stores the edit (a change of the selected booking unless it is new, a
// placeholder, or the day lists none) and recalculates the displayed day.
BookingResult StoreBooking(const BookingEdit& edit, const ListedDay& day);
// Deletes the selected booking and recalculates the displayed day. Job
// bookings stay.
BookingResult DeleteBooking(const QString& person, const QString& displayedDate, const ListedDay& day);

// The message for an outcome the user must hear of; empty for the others.
QString BookingOutcomeMessage(BookingOutcome outcome);
extern const char* const kRecalculationFailedText;

// The person's day from date to date (on up to today with the flag); false
// when the calculation did not run through.
bool RecalculateBookingDay(const QString& date, const QString& person, bool untilToday);

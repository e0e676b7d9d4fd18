#pragma once
// What the day pane does to the tables, without the window: the booking
// window of a person's day, where a typed time belongs, storing it as a
// booking (with the job booking and the project-time queue for persons who
// book jobs), deleting a listed booking, and recalculating the day.

#include "calc/BookingItem.h"

#include <QString>
#include <array>
#include <functional>

class CDbTable;

// One listed booking of the day pane or the bookings window: the values of
// its row that a window read, and that a write must still find there.
struct DayBookingEntry {
  int terminal = 0;    // Mc
  int GsTn = 0;
  int GtTn = 0;
  int time = 0;        // minutes of its own date
  QString date;        // YYYYMMDD: the day before, the day or the day after
  int clockState = 0;
  int diff = 0;
  QString cost;        // trimmed
  QString project;     // trimmed
};

DayBookingEntry ListedEntry(const BookingItem& item);

// Makes row the person's booking row recNo, locked until the open
// transaction ends, when it still holds what the window read; its stored
// values into stored. False when another workstation deleted or changed
// it meanwhile: the window then refuses the write and reloads the day.
bool LockUnchangedBooking(CDbTable& row, const QString& person, const DayBookingEntry& read, int recNo,
                          DayBookingEntry& stored);
// What the user is told then.
extern const char* const kBookingChangedText;

constexpr int kMaxDayBookings = 50;

// The day as the pane's last fill left it.
struct DayBookingState {
  QString day;       // YYYYMMDD
  QString person;    // FileNr
  std::array<DayBookingEntry, kMaxDayBookings> bookings;
  std::array<int, kMaxDayBookings> recNums{};
  int count = 0;
  int windowStart = 0;  // earliest minute of the day that still belongs to it
  int dayEnd = 0;       // Hard11 of the day's result row; past 1440 over midnight
};

struct DayWindow {
  int start = 0;
  int end = 0;  // 0: no end
};

// From the day results (Hard11, Hard12) of the day before, the day and the
// day after. Without a row for the day before both ends are 0.
DayWindow ReadDayWindow(const QString& day, const QString& person);

enum class BookingPlace { CurrentDay, NextDay, AskUser, Refused };

// Where a typed time goes: a day whose frame reaches past the time on the
// next calendar day lets it belong to either day (the user decides when the
// time also lies inside the day's window).
BookingPlace PlaceBooking(int minutes, int windowStart, int dayEnd);

// The listed booking a cell of the bookings list names: row 1 holds 0 and 1,
// the come time and terminal in columns 0 and 1, the go in 3 and 4.
inline int BookingIndex(int column, int row) { return column <= 1 ? 2 * row - 2 : 2 * row - 1; }

constexpr int kBookingChanged = -2;
constexpr int kBookingNotStored = -3;

// Every store of a booking, an absence or a correction asks this first: a
// day outside the years the date fields take is refused with a message
// (true), before any table is made for it.
bool RefuseDateOutsideYears(const QString& date);

// The booking row a store wrote: its date and record number.
struct StoredBooking {
  QString date;
  int recNo = -1;
  bool operator==(const StoredBooking&) const = default;
};

// Stores the time as booking index on the target date: 0 when a new booking
// was appended, 1 when the listed one was updated, -1 when nothing was
// stored, kBookingChanged when the listed one is no longer what the pane
// read (nothing stored), kBookingNotStored when a statement or the commit
// failed (nothing stored); written names the row stored. A listed booking that
// moves to another date is stored anew and its old row and job booking
// deleted, in one transaction. Each store and deletion writes its
// change-log row. A target date outside the years is refused (-1).
int StoreDayBooking(const DayBookingState& state, int index, int minutes, const QString& targetDate,
                    StoredBooking& written);

struct DeletedBooking {
  QString person;  // PersId of the deleted row
  bool extend = false;
};

enum class DayDelete { Deleted, Nothing, Changed, NotStored };

// Deletes listed booking index (and one job booking of its day), journalled
// with what the row held: Nothing when the index names none, Changed when
// the row is no longer what the pane read.
DayDelete DeleteDayBooking(const DayBookingState& state, int index, DeletedBooking& deleted);

// The project-time program recalculates the person's jobs of the date: a
// CalcBDE row (the table made before the transaction that writes it).
bool QueueJobCalculation(const QString& person, const QString& date);
// Deletes the first job booking of the person's date that is no 71 or 82
// (at the given time only, when one is given) and queues the date; false
// when a statement failed, true also when there is none.
bool DeleteJobBooking(const QString& person, const QString& date, int time = -1);
// AbsValid3 of a function code that keeps the day open ("F" for a code
// that does not exist or does something else than an absence).
QString ExtendText(int code);

// Recalculates a person's day after an edit; extend goes on past the day
// until a day with bookings. Tests replace it (none restores the engine).
using DayRecalculator = std::function<void(const QString& day, const QString& person, bool extend)>;
void SetDayRecalculator(DayRecalculator recalculator);
void RecalculateDay(const QString& day, const QString& person, bool extend);

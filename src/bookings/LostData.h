#pragma once
// Bookings read back from a terminal's text file ("Logdatei") after they
// were lost on their way into the database. Each line of the period whose
// card belongs to a person, and which that person's month table does not
// hold yet (same person, day and minute, whatever the code), goes into
// that month's booking table with Id 31. A line longer than 199 characters
// is read in pieces of 199, each as a line of its own. Tables are not created, nothing is
// recalculated: the bookings count at the persons' next recalculation.

#include <QByteArray>
#include <QString>
#include <optional>

// One line of the file, as far as it can be read.
struct LostBooking {
  QString date;  // YYYYMMDD
  int minutes = -1;  // -1: the line's hour or minute is no time of day
  QString card;  // up to the first ";", empty without one
  int code = 0;  // up to the next ";", 0 without one; above 7 less 7
};

// Reads one line: positions 2-9 the date, 11-12 the hour, 13-14 the minute,
// from 18 the card and the code. None when the date is no real date.
std::optional<LostBooking> ParseLostDataLine(const QByteArray& line);

// Told of the part of the file read; may ask to stop.
class ILostDataProgress {
public:
  virtual ~ILostDataProgress() = default;
  virtual void SetPosition(qint64 done, qint64 total) = 0;
  virtual bool IsCancelled() const = 0;
};

struct LostDataResult {
  bool opened = false;     // the file could be read
  int inserted = 0;
  int badLines = 0;        // a date or time that could not be read: skipped
  bool cancelled = false;  // stopped by the user: what was stored stays
  bool failed = false;     // a batch could not be stored: reading stopped there
};

// Reads the file for the period first..last (YYYYMMDD, both inclusive);
// nothing is inserted when either is no real date.
LostDataResult ReadLostData(const QString& path, const QString& first, const QString& last,
                            ILostDataProgress* progress = nullptr);

#pragma once
// Small calculation routines that many places build on the stack for one or
// two calls: the public holidays of a year, the day plan of a date,
// function-code lookups, number masks and the members of a filter group.
// The object keeps only the McDef table of the function-code lookups.

#include "calc/BookingItem.h"
#include "calc/DayRowStore.h"
#include "calc/HolidayList.h"
#include "calc/PlanData.h"
#include "calc/VacationYear.h"
#include "common/data/DbTable.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class CLangText;

// A job that runs from its start booking to its end booking (none while it
// is open); both point into the item list that was paired.
struct JobPair {
  const BookingItem* start = nullptr;
  const BookingItem* end = nullptr;
};

// From minute on, running jobs run at once, until endMinute (-1: no end).
struct JobTimelineMark {
  int minute = 0;
  int endMinute = -1;
  int running = 0;
};

// The cycle's day plan of the date with the shift and holiday rules (-4
// before the cycle starts). A null dayProg opens the table for the call; a
// shift plan of the day sets *shiftFlag to 1 and gives its time table.
int PlannedDayPlan(const CPeriodPlanData& plan, const QString& date, CDbTable* dayProg, const CTimeGroupPlans& plans,
                   const HolidayNode* holidays, int* shiftFlag = nullptr, QString* toTimes = nullptr,
                   QString* tp = nullptr);

// The person's rows of a booking month table in a calculation run's store.
CDayRowStore::Table* PersonBookingRows(CDayRowStore& store, const QString& table, const QString& cardNr);
// The person's bookings of the dates (ascending) in the order of date,
// time, seconds and creation: from the store, which reads a person's month
// once, else with one statement per month.
std::vector<BookingItem> ReadBookingRows(const QString& cardNr, const QStringList& dates, CDayRowStore* store);

class CCalcHelper {
public:
  CCalcHelper() = default;
  CCalcHelper(const CCalcHelper&) = delete;
  CCalcHelper& operator=(const CCalcHelper&) = delete;

  // The bookings of the person's day in time order, from the previous
  // day's end (or the day start) to the day end, with a come at 00:00 put
  // in front of a row whose clock state shows its come missing and a go at
  // 24:00 after an open come; returns the display text of the list. The
  // list is emptied first. Caller-named time columns are not used: the
  // booking time is always Time. A calculation run's store gives the rows.
  QString ReadDayBookings(const QString& date, const QString& cardNr, int previousDayEnd, int dayStart, int dayEnd,
                          BookingList& list, bool withCodeTexts = false, const QString& timeColumn = QString(),
                          CDayRowStore* store = nullptr);
  // The person's bookings around a day for lists and printouts, with the
  // summary text of their times. A negative window start names the day
  // before: its bookings after |start| come first (position 0). Then the
  // date's bookings before the window end (0: no end), and when the end
  // lies past 1440 the next date's up to end - 1440 (position 2). The walk
  // stops at a month whose booking table is missing. Lists over many days
  // pass a store: each month of the person is then read once.
  QString ListDayBookings(const QString& date, const QString& person, int windowStart, int windowEnd,
                          int /*unused*/, BookingList& items, bool withCodeTexts, CDayRowStore* store = nullptr);
  // The same for the job bookings of the caller's open table: window values
  // below 1440 (and not 0) count on the next day's clock; a kind-80 booking
  // goes to the end; a booking whose code has Ctrl1 set, coming where a
  // start is due to close, is dropped with the row after it.
  QString ListJobBookings(const QString& date, const QString& person, int windowStart, int windowEnd,
                          CDbTable* table, BookingList& items, bool withCodeTexts);
  // Pairs job starts and ends by their kinds (31/32 alternate, 71 by job
  // text, 73 with 74). Without a timeline the number of items; with one the
  // number of marks of how many named jobs run at once.
  static int PairJobBookings(const BookingList& items, std::vector<JobPair>& pairs,
                             std::vector<JobTimelineMark>* timeline);

  // The day plan of a person's date for callers outside the engine: the
  // plan that an earlier calculation recorded in the month's day results,
  // else the period plan of the time group with its shift and holiday
  // rules; a day-plan change wins over all of them. The tables may be null
  // (a DpChange and a DayProg table are then opened for the call). -3 when
  // the period plan is missing, -4 before its start. A shift plan of the
  // day sets *shiftFlag to 1 and gives its time table.
  static int GetDayPlanOfDate(const QString& date, const QString& cardNr, CDbTable* dayProg, CDbTable* dpChange,
                              CDbTable* dayResults, const CTimeGroupPlans& plans, const HolidayNode* holidays,
                              int* shiftFlag = nullptr, QString* toTimes = nullptr, QString* tp = nullptr);
  // The function code's short text, at least two characters (blanks in front).
  QString GetFunctionCodeShort(int code);
  // The local day at 12:00 (noon) or 08:00.
  static QDateTime DateTextToTime(const QString& date, bool noon);
  // 1 when the list holds the date (its type into *type), 2 when it holds
  // the following day, 0 otherwise; the first node that matches decides.
  static int FindHoliday(const HolidayNode* list, const QString& date, int* type = nullptr);
  // Gregorian Easter Sunday as YYYYMMDD.
  static QString GetEasterSunday(int year);
  // The enabled holidays of a holiday group in the year.
  static HolidayList BuildHolidays(int year, const QString& group);
  static QString TimeToDateText(const QDateTime& time);
  // Repentance Day: the Wednesday before the last Sunday before Advent.
  static QString GetRepentanceDay(int year);
  static void CutToTwoDecimals(QString& text);
  static QString FormatNumberMask(double value, const QString& mask);
  // The month's name from the language texts, else German; a month outside
  // 1..12 leaves name unchanged.
  static void GetMonthNameByNumber(int month, CLangText* texts, QString& name);
  // Ctrl1 of the function code as a number; 0 when unknown.
  int GetFunctionCodeCtrl1(int code);

  // The members of a filter group (GroupDef): without a name list every
  // file number in stored order; with one, the persons not disabled ordered
  // by name. Always 1.
  static int GetGroupMembers(int code, QStringList& fileNumbers, QStringList* names);
  // The server's password digest of the text, as HashPassword gives it.
  static QString QueryPasswordHash(const QString& text);

  // The person's vacation account, one record per vacation year from the
  // year of the start date (or of "vacstart" when later) to next year.
  // HolidayTo is the deadline's MMDD ("0101": no carry-over; empty: the
  // remainder is carried whole). Without a table Vacation is read with one
  // of its own.
  static void CalcVacation(CDbTable* vacation, const QString& startDate, const QString& person,
                           const QString& birthday, const QString& entry, const QString& probationEnd,
                           const QString& holidayTo, int holidayMin, std::vector<CVacationYear>& years, int mode);
  // The same with the settings read before.
  static void CalcVacation(CDbTable* vacation, const QString& startDate, const QString& person,
                           const QString& birthday, const QString& entry, const QString& probationEnd,
                           const QString& holidayTo, int holidayMin, std::vector<CVacationYear>& years, int mode,
                           const CVacationSettings& settings);
  // The same with the dates as numbers YYYYMMDD and no probation.
  static void CalcVacationOfYear(CDbTable* vacation, int startDate, const QString& person, int birthday, int entry,
                                 const QString& holidayTo, int holidayMin, std::vector<CVacationYear>& years,
                                 int mode);

private:
  bool SeekFunctionCode(int code);
  // One date of ListJobBookings: kind-80 items into lastItems.
  void ListJobDay(CDbTable& source, const QString& person, const QString& day, int mode, int windowStart,
                  int windowEnd, bool withCodeTexts, BookingList& items, BookingList& lastItems);

  CDbTable m_mcDef;
};

#pragma once
// Small calculation routines that many places build on the stack for one or
// two calls: the public holidays of a year, the day plan of a date,
// function-code lookups, number masks and the members of a filter group.
// The object keeps only the McDef table of the function-code lookups.

#include "calc/BookingItem.h"
#include "calc/HolidayList.h"
#include "calc/PlanData.h"
#include "calc/VacationYear.h"
#include "common/data/DbTable.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class CLangText;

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
  // booking time is always Time.
  QString ReadDayBookings(const QString& date, const QString& cardNr, int previousDayEnd, int dayStart, int dayEnd,
                          BookingList& list, bool withCodeTexts = false, const QString& timeColumn = QString());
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
  // Appends a node behind previous (or as the list's first when previous is
  // null) when enable is "T" and returns it; otherwise returns previous.
  static HolidayNode* AppendHoliday(HolidayList& list, HolidayNode* previous, const QString& text,
                                    const QString& date, const QString& enable, const QString& type,
                                    const QString& halfDay);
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
  // The same with the dates as numbers YYYYMMDD and no probation.
  static void CalcVacationOfYear(CDbTable* vacation, int startDate, const QString& person, int birthday, int entry,
                                 const QString& holidayTo, int holidayMin, std::vector<CVacationYear>& years,
                                 int mode);

private:
  bool SeekFunctionCode(int code);

  CDbTable m_mcDef;
};

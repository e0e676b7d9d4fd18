#pragma once
// Dates as the system stores and passes them: the eight digits YYYYMMDD,
// shown to the user as DD.MM.YY. Two-digit years below 90 mean 20YY, from
// 90 on 19YY; every fourth year is a leap year (no century rule); weekday
// numbers run 1 Sunday to 7 Saturday.

#include <QDateTime>
#include <QString>
#include <functional>

// Display form DD.MM.YY; "__.__.__" for an unset date. A date of the year
// 0000 (day and month only) shows as "DD.MM.".
QString DateToDisplay(const QString& date);
// DD.MM.YY, DD.MM.YYYY (read by its last two digits) or DD.MM to the
// stored form (year 0000 when none is given); empty when not a date.
QString DisplayToDate(const QString& text);
// The same for a day with its year; empty for DD.MM alone.
QString DisplayToFullDate(const QString& text);
// The date laid out by a report column mask (D, M, Y fields, YYYY for
// four digits); a blank mask gives the display form.
QString FormatDateMask(const QString& date, const QString& mask);

// The year that the year places of a date field showing two digits give:
// two digits by the pivot 90; four digits as typed when the field shows
// them again as that year (1990..2089), so that a later save keeps it;
// -1 for anything else.
int TypedYear(const QString& digits);
// The first and last day of those years: a calendar shows no other.
QDate FirstFieldDay();
QDate LastFieldDay();
// A stored date of a real day in those years: the only days a store writes,
// so no booking lands in a year nobody can type, nor in a table of its own.
bool IsFieldYearDate(const QString& date);
// What the date edit holds (DD.MM.YY or DD.MM.YYYY, the year read by
// TypedYear, or DD.MM. in the short form, whose year is 2000) as a stored
// date; empty while incomplete or impossible, and for a text that is more
// than one date.
QString DateEditTextToDate(const QString& text, bool longForm);
// The same for a field filled with shownDate: while its text still shows
// that date, the date whole, also a year the two digits do not give back
// (01.01.85 filled as 1985 stays 1985).
QString DateFieldDate(const QString& text, bool longForm, const QString& shownDate);
// A date field's text that holds no digit counts as empty.
bool IsBlankDateText(const QString& text);
// The date edit's day steps on its own text; two-digit years wrap 99 <-> 00.
QString IncrementDisplayDay(const QString& text, bool longForm);
QString DecrementDisplayDay(const QString& text, bool longForm);

// Looks a language-text key up and replaces it by the text (as
// CLangText::Lookup does); false leaves the key as it was.
using TextLookup = std::function<bool(QString& text)>;
// The name of the date's month: the language text "ID000017".."ID000028"
// when the lookup has it, else the German name; empty for a bad month.
QString GetMonthName(const QString& date, const TextLookup& lookup = {});
QString MonthName(int month, const TextLookup& lookup = {});

// 28..31; month 0 counts as December (31); 0 outside 0..12.
int DaysInMonth(int month, int year);
int DaysInMonthOfDate(const QString& date);
// The first day (YYYYMMDD) of the month after the date's month.
QString FirstDayOfNextMonth(const QString& date);

// Steps of a stored date in place. NextDay and PrevDay give 1 when the
// step entered another month, else 0; the others give 0.
int NextDay(QString& date);
int PrevDay(QString& date);
int AddDaysForward(QString& date, int count);
int SubtractDays(QString& date, int count); // back |count| days
int AddDays(QString& date, int count);

// A stored date as a QDate, its three parts read as numbers; invalid when
// the parts make no date.
QDate StoredToQDate(const QString& date);
// Eight digits that make a calendar date: safe to name a month's table.
bool IsRealDate(const QString& date);

// Today as a stored date, from the local clock.
QString& GetTodayStr(QString& buffer);
QString GetToday();
// The local clock of the whole system. Tests fix it with SetClockOverride
// before anything else runs; an empty function restores the system clock.
QDateTime CurrentLocalDateTime();
void SetClockOverride(std::function<QDateTime()> clock);

// 1 Sunday .. 7 Saturday, with the German name into pName when given;
// -1 for an empty date or the year 0, 0 for a date that cannot exist.
int GetWeekdayName(const QString& date, QString* pName = nullptr);
int GetWeekdayText(const QString& date, QString* pName = nullptr);
// The simple week number of the statistics: weeks run Monday to Sunday,
// 29 to 31 December are week 1 of the next year.
int GetWeekOfYear(const QString& date);

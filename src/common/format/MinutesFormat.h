#pragma once
// Integer minutes as text: signed balances, times of day, durations,
// account values, and the masks that users give report and list columns.
// Never the system locale.

#include <QString>

// 1 shows account values and report columns in decimal hours (hours, a
// comma and hundredths of an hour); any other value in hours and minutes.
// Only the report engine sets it, while it lays out a report.
extern int g_nDecimalHours;

// Sign first, hours right-aligned in three places: "+  2:05", "- 72:07".
QString FormatSignedMinutes(int minutes);
// The same, with "," and hundredths when g_nDecimalHours is 1.
QString FormatSignedMinutesEx(int minutes);
// A report column: an optional leading condition (a double quote, ">", a
// number N, a double quote: empty unless the value is above N), then the
// "MIN" form or H and M fields with the sign before the hours. A blank
// mask gives FormatSignedMinutesEx.
QString FormatMinutesByMask(int minutes, const QString& mask);

// The formatting of the time edits, which the edits call and the
// calculation, the drivers and the reports use without a window.
// The time edit's (the extended edit's with decimal false): "-" for a
// negative value, "0" or a blank below 10 hours, hours, ":MM" or ",hh".
QString FormatTimeMinutes(int minutes, bool leadingZero, bool decimal = false);
// The time edit's mask: runs of H for the signed hours, MM for the minutes.
QString FormatTimeByMask(int minutes, const QString& mask, bool decimal = false);
// The extended edit's mask: one field per letter, as in H:M.
QString FormatExtendedByMask(int minutes, const QString& mask);
// The account edit's: like FormatTimeMinutes with a blank below 10 hours,
// hundredths rounded when g_nDecimalHours is 1.
QString FormatAccountMinutesRounded(int minutes);
// The account edit's mask: '#' places, H runs, MM, "_" for a blank and a
// sign place that switches zero mode on (hours padded with "0").
QString FormatAccountByMaskEx(int minutes, const QString& mask, int zeroMode);
// What the extended edit shows for a value (the stored form accepted):
// "  1:30", "- 1:30".
QString ExtendedTimeText(int value);

// Clock times of the day before are negative and stored plus 9999 (-30,
// 23:30 of the day before, as 9969); a stored value above 5000 reads back
// as value - 9999.
int ToStoredMinutes(int minutes);
int FromStoredMinutes(int stored);

// The local time as minutes since midnight, and as "HH:MM:SS".
int NowMinutes();
QString NowHms();

#pragma once
// Minutes read from what users type into the time edits and from stored
// texts. A bad text is reported by the result alone: -1, or -99999 and -99
// for the extended edit.

#include <QString>

// "+HHH:MM" (FormatSignedMinutes reads back); bad minutes give -1.
int ParseSignedMinutes(const QString& text);
// "H:MM" or whole hours "H", a sign in front ("-0:30"); an empty field is 0.
// A placeholder, anything else that is no time ("x1", "1:30h") or bad
// minutes give -1 and set *pError to -1, else 0.
int ParseMinutes(const QString& text, int* pError = nullptr);
// A clock time of the day typed as "H:MM", "HH:MM" or whole hours "H":
// minutes 0..1439, else -1 (letters, "0745", hours past 23).
int ParseClockMinutes(const QString& text);
// The account edit: "[-]H..H:MM", or hundredths when g_nDecimalHours is 1.
int ParseAccountTime(const QString& text);

// The time edit's reading of "HH:MM" (hours 0..23), or of "HH,hh" in
// decimal mode, without the placeholder test.
int ParseTimeText(const QString& text, bool decimal = false);
// The same for what the edit holds: -1 while a "_" is left.
int TimeTextToMinutes(const QString& text, bool decimal = false);
// The duration edit: hours 0..99 for what it holds, 0..98 for a given
// text (which must be complete, more than four characters).
int DurationTextToMinutes(const QString& text);
int ParseDuration(const QString& text);
// The extended edit "±HH:MM" (hours below 48 either way): a negative
// value comes in the stored form (+9999); -99999 for a placeholder or
// hours out of range, -99 for minutes out of range.
int ExtendedTextToMinutes(const QString& text);
// The extended edit's reading of a given text: signed minutes, -99999
// without a colon or with minutes out of range.
int ParseExtendedDuration(const QString& text);

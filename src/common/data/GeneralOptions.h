#pragma once
// Settings that all workstations share: one row per key in the table
// GeneralOptions (id, buffer). There is no cache, so a value one workstation
// writes is seen by every other at its next read. Keys are compared without
// regard to case.

#include <QString>

// The value of a key; the fallback when the table or the row is missing.
QString ReadGeneralOption(const QString& key, const QString& fallback);
// The same with the key's own default (empty for keys that have none).
QString ReadGeneralOption(const QString& key);
// Numbers are read as C's conversions read them: text that is no number is 0.
int ReadGeneralOptionInt(const QString& key);
double ReadGeneralOptionDouble(const QString& key);

// What a key reads as when it is missing.
QString GeneralOptionDefault(const QString& key);

// Writes a key, creating the table and appending the key's row (id spelt as
// given) when they are missing.
// One unit: two workstations writing a new key store one row. False when
// it could not be stored.
bool WriteGeneralOption(const QString& key, const QString& value);
// What a settings window says when a value could not be written.
QString OptionsNotStoredText();
bool WriteGeneralOptionInt(const QString& key, int value);       // "%d"
bool WriteGeneralOptionDouble(const QString& key, double value); // "%f"

// Number of digits of a day-program number in plans ("programlen"); at least 3.
int ReadProgramLength();
// The first date for which the vacation account is computed ("vacstart");
// empty when there is no such restriction.
QString ReadVacationStart();

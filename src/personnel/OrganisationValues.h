#pragma once
// The values of the organisation master tables that need no window: how
// the forms' texts become stored values, which texts are refused, and the
// save of a cost unit that takes the default-project flag from the others.

#include "common/data/MasterDataStore.h"

#include <QString>
#include <QVariant>

// A department's vacation deadline, typed as DD.MM (with placeholders), as
// YYYYMMDD of the year 2000; an empty field gives an empty date. False for a
// day or month that does not exist.
bool ReadDeadline(const QString& text, QString& stored);

// The minimum number of vacation days, a DECIMAL(5,2): up to three places
// and two decimals after a point, an optional sign; empty gives NULL.
bool ReadHolidayMin(const QString& text, QVariant& stored);

// A factor as the decimal text of its column (six decimals, at most ten
// characters); empty gives 0. False for a text that is no such number.
bool ReadFactor(const QString& text, QString& stored);

// The stored colour of a cost centre or cost unit: black becomes the given
// replacement.
int StoredCostColor(int color, int blackReplacement);

// Saves a cost unit; when it is the default project, every other unit loses
// the flag in the same transaction, so at most one holds it.
SaveResult SaveCostUnit(CMasterDataStore& store, int code, const FieldValues& values, bool defaultProject,
                        int recNo = -1);

#pragma once
// Whether a value typed by the user fits its column: the session stores
// over-long texts and out-of-range numbers cut or clamped without a word,
// so a dialog refuses them first. The limits come from the table's
// description by the server (another workstation's ALTER included), not
// from the catalog's constants.

#include "common/data/Database.h"

#include <QString>

// The message for the user when the value does not fit the column of the
// table ("" when it fits, or the table or column is unknown); field names
// the input as the user reads it. A number column checks only a value that
// reads as a number.
QString ColumnRefusal(const QString& table, const QString& column, const QString& value, const QString& field,
                      CDatabase& database = theDatabase);

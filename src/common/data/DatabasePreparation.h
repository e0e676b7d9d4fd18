#pragma once
// Brings the shared database to the layout this version expects, at every
// start before any window or task uses it: the rows a database is delivered
// with where they are missing (InstallationData.h), column checks for tables
// of older installations, then every numbered upgrade step above the version stored
// in GeneralOptions ("DBVersion"). A failing statement (a column that is
// already there, a table that is not) passes silently and the next one runs.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// The schema version this program brings a database to.
constexpr double kDatabaseVersion = 1.32;

// Told the tables done and the tables in all of a long step; false stops
// the step (it goes on at the next start).
using PreparationProgress = std::function<bool(int done, int total)>;

// The index upgrade of the older month tables, which can take minutes on a
// large database, reports to progress; it runs once per database (the
// GeneralOptions key "MonthIndex"), not at every start of every workstation.
void PrepareDatabase(const PreparationProgress& progress = {});

// The declared widths of a table's columns (INFORMATION_SCHEMA), by
// lower-case name; -1 for a column without a width. Empty for a missing table.
QHash<QString, int> ColumnWidths(const QString& table);
// The declared width of a text column; -1 when the table or the column is
// missing or the column has no width.
int ColumnWidth(const QString& table, const QString& column);
// Widens every one of the columns narrower than width to VARCHAR(width), in
// one statement (VARCHAR: CHAR would drop trailing blanks on reading).
// Wider and missing columns stay as they are. False when the change fails.
bool WidenTextColumns(const QString& table, const QStringList& columns, int width);

// The last user of this workstation (profile value Settings/LastUser): when
// the Password table holds that user, their language, rights group and
// name; otherwise the three stay as they are.
void GetLastUser(int* language, int* group, QString* user);

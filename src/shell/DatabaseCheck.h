#pragma once
// "Überprüfung": the maintenance run over the monthly day-result and booking
// tables and a few master tables. It fixes column types, adds the columns
// older installations lack, recreates each table's one secondary index
// ("searchstring") and lets the server optimise the tables. Failing
// statements are shown only while the SQL-error display is on. A column is
// never narrowed below the width it has, so no stored value is cut.

#include <QString>

// today: YYYYMMDD.
void RunDatabaseCheck(const QString& today);

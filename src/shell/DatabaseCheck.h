#pragma once
// "Überprüfung": the maintenance run over the monthly day-result and booking
// tables and a few master tables. It fixes column types, adds the columns
// older installations lack, recreates each table's one secondary index
// ("searchstring") and lets the server optimise the tables. Failing
// statements are shown only while the SQL-error display is on. A column is
// never narrowed below the width it has, so no stored value is cut. The
// run ends with a message of what it did and found.

#include <QSet>
#include <QString>
#include <QStringList>

// What a run did and found.
struct DatabaseCheckReport {
  QSet<QString> dayTables;      // day-result tables whose index was rebuilt
  QSet<QString> bookingTables;  // booking tables whose index was rebuilt
  int columnsWidened = 0;       // columns found narrower than their width
  int columnsAdded = 0;         // columns an older table lacked
  int masterIndexes = 0;        // master tables that got their index
  QStringList unfitTables;      // not InnoDB or without a primary key: a cluster cannot replicate them whole
};

// today: YYYYMMDD.
DatabaseCheckReport RunDatabaseCheck(const QString& today);
// The closing message of the run.
QString DatabaseCheckSummary(const DatabaseCheckReport& report);
// The menu command: the run, then its summary in a message box.
void CheckDatabaseAndReport(const QString& today);

#pragma once
// The tables of the booking-file import: its own marks of the files it took
// and of the names it reads (made, or given what a table of an older
// database lacks), and the booking tables the lines of a take store into.

#include "common/data/Database.h"
#include "terminals/BookingFile.h"

#include <QString>
#include <optional>
#include <vector>

// A statement on the import's own tables that failed: its table and the
// server's message, for the run's journal line; where it was to add what a
// table lacks, what that is (an account that may alter tables must run).
struct CTableFailure {
  QString table;
  DbError error;
  QString lacking;
};

// Makes the import's own tables, or adds what an older database's lack;
// where a statement fails, says which table and what it still lacks.
// wanted tells which of the columns a run can go without the tables have
// (an account without ALTER imports into the tables of the release before).
struct CWantedColumns {
  bool firstLines = false; // importedtake indexes its takes' first lines
  bool ownRows = false;    // importedname records that a name took its files' rows back
};
bool EnsureFileMarkTables(CTableFailure& failure, CWantedColumns& wanted);

struct CFilePerson {
  QString fileNr;
  bool inJob = false;
};

struct CFileBooking {
  CBookingFileLine line;
  std::optional<CFilePerson> person; // none: the booking goes to Badbooks
};

// Makes every table the bookings go into, and the calculation queue.
bool CreateTables(const std::vector<CFileBooking>& bookings);

#pragma once
// Deputy rules (StandIn): for a person, the person who deputises for them,
// both by file number. A person has at most one row; without a deputy none.

#include "common/data/Database.h"

#include <QHash>
#include <QString>
#include <vector>

struct StandInChange {
  QString fileNr;        // the person
  QString deputyFileNr;  // empty: the person has no deputy any more
};

struct StandInRule {
  QString deputyFileNr;
  QString deputyName;  // empty when the deputy is no longer in PersStam
};

// Every rule, by the person's file number, read in one query; none without
// the table.
QHash<QString, StandInRule> ReadStandIns();

// Writes the changes in one transaction, the table created first: a row is
// updated, added, or deleted for an empty deputy. A change whose person or
// deputy is no longer in PersStam is not written and is returned in
// refused; false (nothing written) when the transaction failed.
bool StoreStandIns(const std::vector<StandInChange>& changes, std::vector<StandInChange>& refused, DbError* error);

#pragma once
// Approval substitutes (substitution): for an approver, the person who
// approves requests in his place until a day, both by file number. An
// approver has at most one row. The table is made when missing; an existing
// one is used as it stands.

#include "common/data/Database.h"

#include <QHash>
#include <QString>
#include <vector>

struct SubstitutionRule {
  QString substituteFileNr;
  QString substituteName;  // empty when the substitute is no longer in PersStam
  QString toDate;          // YYYYMMDD
};

struct ActivePerson {
  QString fileNr;
  QString name;
};

// The persons that may approve or substitute: Disabled "F", in name order.
std::vector<ActivePerson> ReadActivePersons();

// Makes the table when missing; false when it could not be made.
bool EnsureSubstitutionTable(DbError* error = nullptr);

// Every rule by the approver's file number.
QHash<QString, SubstitutionRule> ReadSubstitutions();

// Stores the approver's rule in one transaction: updated or added; an empty
// substitute, or the approver himself, removes it.
bool StoreSubstitution(const QString& approver, const QString& substitute, const QString& toDate,
                       DbError* error = nullptr);

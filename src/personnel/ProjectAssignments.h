#pragma once
// A person's cost units (ProjectsLimit): each row a cost unit of Projects
// by its code, with an optional first and last day of validity. The
// personnel sheet's page "Kostenträger" replaces a person's rows as a whole.

#include "common/data/Database.h"

#include <QString>
#include <vector>

struct CostUnitChoice {
  QString code;
  QString name;
};

struct ProjectAssignment {
  int recNo = -1;   // rec_num of the stored row; -1 not stored yet
  QString code;     // Projects.Code; empty when the cost unit is gone
  QString fromDate; // YYYYMMDD or empty
  QString toDate;
};

// Every cost unit in number order; none when Projects cannot be read.
std::vector<CostUnitChoice> ReadCostUnits();
// The person's rows in stored order, each with its code as stored.
std::vector<ProjectAssignment> ReadProjectAssignments(const QString& fileNr);
// Replaces the person's rows by the given ones in one transaction, the
// table made before it; the new record numbers go into the rows.
bool SaveProjectAssignments(const QString& fileNr, std::vector<ProjectAssignment>& rows, DbError* error = nullptr);
// Deletes one stored row of the person.
bool DeleteProjectAssignment(const QString& fileNr, int recNo, DbError* error = nullptr);

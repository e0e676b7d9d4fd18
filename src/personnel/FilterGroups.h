#pragma once
// Filter groups (GroupDef): named, fixed lists of persons. A group is kept
// as one or more rows of one code, name and short name, each row holding
// up to 20 members as file numbers of nine characters ("%9d"). The editor
// builds the member list from single persons or from all persons of a time
// group, department, client, company area or cost centre; the members
// themselves are read by ReadGroupMembers.

#include "common/data/Database.h"
#include "common/data/MasterDataStore.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// Where members come from, as the editor's radio buttons number them.
enum MemberSource : int {
  kSourcePersons = 0,
  kSourceTimeGroup,    // Departm, by Time1
  kSourceDepartment,   // Deps, by Dptmt
  kSourceClient,       // FltGrp, by the number in Pass
  kSourceCompanyArea,  // CompGrp, by the number in BLZ
  kSourceCostCentre,   // Cost, by the number in Cost
  kSourceCount
};

// A person as the editor offers it: the codes by which it belongs to the
// sources 1 to 5 (index 0 unused).
struct GroupCandidate {
  QString fileNr;
  QString name;
  bool disabled = false;
  std::array<int, kSourceCount> codes{};
};

struct FilterGroupHead {
  int code = 0;
  QString name;
  QString shortName;
};

// Every person in name order (equal names by rec_num).
std::vector<GroupCandidate> ReadGroupCandidates();
// The entries of a source table 1..5 (code and name) in name order.
std::vector<MasterListRow> ReadSourceEntries(int source);
// One entry per group code in code order, with the name of its first row.
std::vector<MasterListRow> ListFilterGroups();
// The short name stored with the group.
QString FilterGroupShortName(int code);
// The code after the highest one; 1 when there is none.
int NextFilterGroupCode();

// The member texts of the rows of a group: 20 file numbers of nine
// characters each per text, in the list's order.
QStringList PackGroupMembers(const QStringList& fileNumbers);

enum class GroupStoreStatus { Stored, CodeTaken, InUse, Failed };
struct GroupStoreOutcome {
  GroupStoreStatus status = GroupStoreStatus::Failed;
  DbError error;
};
// Replaces the group's rows by the members (file numbers) in one
// transaction, the table created first; no members leave no row. A new
// group under a code that is taken already is refused.
GroupStoreOutcome StoreFilterGroup(const FilterGroupHead& group, const QStringList& fileNumbers, bool newGroup);
// Deletes every row of the group; refused while a rights group (Passgrp,
// Limit 1) limits its users to it.
GroupStoreOutcome DeleteFilterGroup(int code);

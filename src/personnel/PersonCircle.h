#pragma once
// The persons a user may look through in the personnel sheet: the user's
// person circle by the Limit of the rights group (0 every person, 1 the
// members of the group's filter group, 2 the user's own person), inactive
// persons included. Listing, stepping to the neighbour by file number and
// searching all stay inside it. Widget-free.

#include <QString>
#include <optional>
#include <vector>

struct PersonCircle {
  // Empty: every person; else only these file numbers.
  std::optional<std::vector<int>> members;

  bool Contains(const QString& fileNr) const;
};

// The circle of the rights group; ownFileNr is the logged-in user's person.
PersonCircle ReadPersonCircle(int userGroup, const QString& ownFileNr);

// One person as the sheet lists it.
struct PersonListEntry {
  int recNo = -1;
  QString fileNr;
  QString name;
};

// The circle's persons in name order (equal names by record number).
std::vector<PersonListEntry> ListCirclePersons(const PersonCircle& circle);

// The record number of the person with the next higher (next) or lower
// file number inside the circle; -1 when there is none.
int NeighbourPerson(const PersonCircle& circle, const QString& fileNr, bool next);

// The criteria of a search: empty ones do not count. The name must
// contain its text, the numbers equal theirs, all without regard to case.
struct PersonSearch {
  QString name;
  QString cardNr;
  QString accessCard;
  QString cardNr3;
  QString persNr;
};

// The hits inside the circle, in name order.
std::vector<PersonListEntry> SearchPersons(const PersonCircle& circle, const PersonSearch& search);

#pragma once
// The vacation overview "Urlaubsübersicht": for the persons the user ticks,
// the vacation account of the vacation year that today lies in: carry-over,
// entitlement, additions, correction, total, taken, taken from the
// carry-over, planned and the rest.

#include "common/data/PersonSelector.h"
#include "overviews/ListDoc.h"

#include <vector>

class CVacationDoc : public CListDoc {
public:
  bool OnNewDocument() override;
  // Asks for the persons, then builds their rows; false when the user
  // cancelled the build.
  bool BuildOverview();
  // The header, the columns and one row per person found in PersStam; false
  // (no rows) when the user cancelled it.
  bool BuildRows(const std::vector<PersonEntry>& persons);

  std::array<bool, kMaxColumns> m_rightAligned{};
  QString m_strSubtitle; // empty in this overview

protected:
  // The persons ticked in the filter dialog (persons only); none when it is
  // cancelled.
  virtual std::vector<PersonEntry> ChoosePersons();
};

// A day count as the overview writes it: "%f" cut after two decimals.
QString VacationDaysText(double days);

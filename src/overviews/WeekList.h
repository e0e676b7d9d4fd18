#pragma once
// The work-time overview "Arbeitszeitübersicht": per chosen person and day
// of a period of at most 31 days the first and the last booking and the
// worked time, the person's totals of worked time, target and balance, and
// a closing row of column totals. All texts are computed when the document
// is created, from the current request.

#include "overviews/ListDoc.h"

class CWeekList : public CListDoc {
public:
  static constexpr int kMaxDays = 31;

  bool OnNewDocument() override;
  // Returns 1; 0 when the user cancelled it (no rows then).
  int BuildOverview();

  QString m_strFirstDay; // DD.MM.YY
  QString m_strLastDay;
  QString m_strDescription; // the request's, the head's third line when not empty
};

#pragma once
// One block of a report's result: a page, a person or the whole list.
// Blocks are chained both ways; the document owns them.

#include "reports/ListHeader.h"

#include <QString>
#include <QStringList>
#include <array>

struct CReportRow {
  static constexpr int kColumns = 20;
  enum PersHeadLine { NameLine, CardLine, TimeGroupLine, PersNrLine, DepartmentLine, PartTimeLine };
  enum BalanceText { Opening, CurrentMonth, Closing, Correction, ClosingCapped, Forfeited };
  // The vacation figures: entitlement, taken, planned, carried over, remaining.

  CListHeader m_Header;                    // title, date line, time line
  std::array<QString, 6> m_strPersHead;    // name, card, time group, personnel number, department, part time
  std::array<QString, 6> m_strBalances;
  std::array<QString, 5> m_strVacation;
  std::array<QString, kColumns> m_strHeadings;
  std::array<QStringList, kColumns> m_Cells; // line n of the block is entry n of every list
  std::array<QString, kColumns> m_strTotals;
  QString m_strActualTotal;
  QString m_strTargetTotal;
  QString m_strEmail;
  CReportRow* m_pNext = nullptr;
  CReportRow* m_pPrev = nullptr;
};

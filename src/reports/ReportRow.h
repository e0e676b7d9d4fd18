#pragma once
// One block of a report's result: a page, a person or the whole list.
// Blocks are chained both ways; the document owns them.

#include <QString>
#include <QStringList>
#include <array>

struct CReportRow {
  static constexpr int kColumns = 20;

  std::array<QString, 3> header;       // title, date line, time line
  std::array<QString, 6> personHead;
  std::array<QString, 6> balances;
  std::array<QString, 5> vacation;
  std::array<QString, kColumns> headings;
  std::array<QStringList, kColumns> cells; // line n is entry n of each list
  std::array<QString, kColumns> totals;
  QString actualTotal;
  QString targetTotal;
  QString email;
  CReportRow* next = nullptr;
  CReportRow* prev = nullptr;
};

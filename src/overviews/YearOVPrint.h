#pragma once
// The print of the year absence overview: one page per chosen person with
// the year calendar as a table of twelve months by 31 days and a summary
// that counts each absence's days per month and in the year. The document
// builds its pages from the overview's print request while it opens.

#include "overviews/YearModel.h"
#include "reports/ListHeader.h"
#include "shell/Document.h"

#include <QColor>
#include <QString>
#include <array>
#include <vector>

constexpr int kYearPrintColumns = 32;
constexpr int kYearPrintMaxPages = 500;
constexpr int kYearPrintMaxSums = 50;

// One absence of a person's year.
struct CYearAbsenceSum {
  std::array<int, kYearMonths> days{};
  int total = 0;
  QColor color;  // of the first day counted
  QString text;
};

// One person's page; colours are invalid where a cell has none.
struct CYearPrintRow {
  std::array<std::array<QString, kYearMonths>, kYearPrintColumns> texts;
  std::array<std::array<QColor, kYearPrintColumns>, kYearMonths> colors;
  QString name;
  std::vector<CYearAbsenceSum> sums;
};

struct YearPrintColumn {
  QString heading;
  int width = 5;  // characters
  Qt::Alignment align = Qt::AlignHCenter;
};

class CYearOVPrint : public CDocument {
public:
  bool OnNewDocument() override;
  // Fills the pages from the published print request.
  void BuildPages();
  // One person's page from the year as loaded.
  static CYearPrintRow BuildPage(const QString& name, const YearModel& year);

  CListHeader m_header;
  std::array<YearPrintColumn, kYearPrintColumns> m_columns;
  std::vector<CYearPrintRow> m_pages;
};

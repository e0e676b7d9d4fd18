#pragma once
// The grid print's document: a snapshot of an on-screen grid (its column
// headings, cell texts, column widths and alignments) under a page head of
// title, date, time and period. The snapshot is taken once, while the
// document is created; later changes of the grid do not reach it.

#include "shell/Document.h"

#include <QString>
#include <QStringList>
#include <array>

class CGridBase;
class CReportRequest;

struct GridSnapshot {
  static constexpr int kMaxColumns = 40;
  static constexpr short kAlignRight = 2;

  QString m_strTitle;
  QString m_strDateLine;
  QString m_strTimeLine;
  int m_nColumns = 0;
  std::array<int, kMaxColumns> m_widths{};      // screen pixels of the grid
  std::array<short, kMaxColumns> m_alignments{}; // kAlignRight or 0, from the last row
  std::array<QStringList, kMaxColumns> m_texts; // element 0 the heading, then the rows

  // The rows after the heading.
  int RowCount() const { return m_nColumns > 0 ? int(m_texts[0].size()) - 1 : 0; }
  // The text of a data row (from 0); empty past the columns.
  QString Text(int column, int row) const;
};

class CGridDoc : public CDocument {
public:
  // Takes the grid and the request that OpenGridPrint published; false (no
  // window) without them or when the grid has no rows.
  bool OnNewDocument() override;
  void TakeSnapshot(const CGridBase& grid, const CReportRequest& request);

  bool m_bValid = false;
  GridSnapshot m_snapshot;
  QString m_strFirstDay; // DD.MM.YY
  QString m_strLastDay;
};

// Opens the grid print of a grid in the main window: the request's name is
// the title, its first and last day the period. Grid and request are read
// only while the document opens. False when nothing opened (no main window,
// a grid without rows).
bool OpenGridPrint(const CGridBase& grid, CReportRequest& request);

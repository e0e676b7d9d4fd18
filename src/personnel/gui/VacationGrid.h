#pragma once
// The editing grid of the vacation page: a click into a year's entitlement
// (column 1), additional days (column 3) or correction (column 4) starts
// editing it, and a changed value goes straight into the person's Vacation
// row of that year; the page then recomputes the account (notice 1000).
// Only a user with full access to the personnel sheet edits, and only a
// stored person.

#include "common/gui/GridBase.h"

class CPersPage4;

class CVacationGrid : public CGridBase {
  Q_OBJECT
public:
  enum Column { kColHolidays = 1, kColAdd = 3, kColCorrection = 4 };

  explicit CVacationGrid(CPersPage4& page);

protected:
  void OnLClicked(int col, int row, bool pressed, QPoint point) override;
  bool OnEditStarting(int col, int row) override;
  bool OnEditMoving(int oldCol, int oldRow, int& newCol, int& newRow) override;
  bool OnEditFinished(int col, int row, const QString& text, bool cancelled) override;

private:
  static bool IsEntryColumn(int col);
  bool Store(int col, int row, const QString& text);
  // The page refills the grid after the edit has closed, and editing goes
  // on where it moved to.
  void RefreshPage();

  CPersPage4& m_page;
  QString m_strStartText;  // the cell's text when editing began
  bool m_bEditing = false;
};

#pragma once
// "ZG-Wechsel", page 3 of the personnel sheet: the person's time-group
// changes in a date-range grid, one period per row with its time group.
// The sheet's OK stores the rows (and shows them again as stored), its
// "Hinzufügen" adds a row and its "Löschen" deletes the current one, which
// recalculates the period the row covered. Below full access at the sheet's
// menu point the page only shows.

#include "common/gui/TGChangeGrid.h"
#include "personnel/gui/PersPage.h"

enum : int {
  IDC_PERS3_GRID = 1185,
};

class CPersPage3 : public CPersPage {
  Q_OBJECT
public:
  explicit CPersPage3(CPersSheet& sheet);

  void Reload();
  void ClearRows();
  void AddRow();
  // False, told to the user, when a row is refused or the store failed.
  bool SaveRows();
  void DeleteRow(int row);

  void OnPersonLoaded() override;
  void OnNewPerson() override;
  bool OnKillActive() override { return true; }
  void OnSheetOK() override { SaveRows(); }
  void OnSheetAdd() override { AddRow(); }
  void OnSheetDelete() override { DeleteRow(m_grid.currentRow()); }
  int OnNotify(int code, NotifyRecord& record) override;
  CTGChangeGrid& Grid() { return m_grid; }

protected:
  void OnInitDialog() override;
  void OnSetActive() override;

private:
  bool FullAccess() const;
  // False, told to the user, when the stored row could not be deleted.
  bool DeleteStoredRow(const TGChangeRow& row);
  // The period the deleted row covered.
  void RecalculateDeleted(const TGChangeRow& row);
  void ShowRowWithChoices(int row);

  CTGChangeGrid m_grid;
  QString m_strChoices;  // the time-group names, each followed by "\n"
};

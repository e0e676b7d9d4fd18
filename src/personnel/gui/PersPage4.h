#pragma once
// "Urlaubskonto", page 4 of the personnel sheet: the person's vacation
// account year by year as CalcVacation computes it from the sheet's record
// (unsaved changes of pages 1 and 2 included). It recomputes when first
// shown, when another person is loaded, and on notice 1000 from the sheet
// (after a save) or from its grid (after an entry was typed); merely
// switching to the page does not.
//
// The page makes its grid through one factory, so that an editing grid
// and the vacation rebuild can be plugged in; without them the grid is
// read-only and "Neuaufbau Urlaub" is hidden.

#include "calc/VacationYear.h"
#include "common/gui/GridBase.h"
#include "personnel/gui/PersPage.h"

#include <QPushButton>
#include <functional>
#include <memory>
#include <vector>

enum : int {
  IDC_PERS4_GRID = 1185,
  IDC_PERS4_REBUILD = 1020,
};

class CPersPage4;

// Makes the page's grid (control 1185); it tells the page of a change by
// notice 1000.
using VacationGridFactory = std::function<std::unique_ptr<CGridBase>(CPersPage4& page)>;
// Runs the vacation rebuild for the person (file number, department code)
// modally; non-zero when the account changed.
using VacationRebuild = std::function<int(QWidget* parent, const QString& fileNr, int department)>;
// Either may be empty: the plain grid, no rebuild.
void SetVacationPageParts(VacationGridFactory grid, VacationRebuild rebuild);

// The side heading of a year: "%d", or for a vacation year from the
// birthday or entry "%02d/%02d" of the two calendar years it touches.
QString VacationYearLabel(int year, int basis);

class CPersPage4 : public CPersPage {
  Q_OBJECT
public:
  explicit CPersPage4(CPersSheet& sheet);
  ~CPersPage4() override;

  void Reload();
  CGridBase& Grid() { return *m_grid; }
  // The years as last computed, one per grid row.
  const std::vector<CVacationYear>& Years() const { return m_years; }
  QString FileNr() const;
  // The stored person's file number when the user may change the vacation
  // entries (full access to the sheet); empty otherwise.
  QString EditableFileNr() const;

  void OnPersonLoaded() override;
  void OnNewPerson() override;
  void OnSheetOK() override {}
  void OnSheetAdd() override {}
  void OnSheetDelete() override {}
  int OnNotify(int code, NotifyRecord& record) override;

protected:
  void OnInitDialog() override;

private:
  void SetUpGrid();
  void ShowYear(int row, const CVacationYear& year, int basis);
  void OnRebuild();

  std::unique_ptr<CGridBase> m_grid;
  QPushButton m_btnRebuild;
  std::vector<CVacationYear> m_years;
};

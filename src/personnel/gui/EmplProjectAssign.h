#pragma once
// "Kostenträger", page 6 of the personnel sheet: the cost units the person
// may book on, each with an optional validity ("Vom", "Bis"). Rows keep the
// cost unit's code; the side heading holds the stored row's record number
// ("-1" not stored). The sheet's save replaces the person's rows as a whole
// once something was changed (and again at every later save while the sheet
// is open); "Löschen" deletes the current row at once after a question.
// Below full access at the sheet's menu point the page only shows.

#include "common/gui/GridBase.h"
#include "personnel/gui/PersPage.h"

#include <QHash>

enum : int {
  IDC_PERS6_GRID = 1185,
};

class CEmplProjectAssign : public CPersPage {
  Q_OBJECT
public:
  enum Column { kColUnit = 0, kColFrom = 1, kColTo = 2 };

  explicit CEmplProjectAssign(CPersSheet& sheet);

  void Load();
  // False, told to the user, when a day was refused or the store failed.
  bool Save();
  void AddRow();
  void DeleteRow();
  bool IsChanged() const { return m_bChanged; }
  CGridBase& Grid() { return m_grid; }

  void OnPersonLoaded() override;
  void OnNewPerson() override;
  void OnAfterSave() override;
  bool OnKillActive() override { return true; }
  void OnSheetAdd() override { AddRow(); }
  void OnSheetDelete() override { DeleteRow(); }
  int OnNotify(int code, NotifyRecord& record) override;

protected:
  void OnInitDialog() override;

private:
  bool FullAccess() const;
  void ReadChoices();
  // Appends an empty row with its drop list and date masks; its index.
  int AppendEmptyRow();
  bool ReadDay(int col, int row, QString& date);

  CGridBase m_grid;
  QString m_strChoices;                   // the cost units' choices, each followed by a line feed
  QHash<QString, QString> m_choiceCodes;  // a choice's text to its code
  QHash<QString, QString> m_codeChoices;  // a code to its choice's text
  bool m_bChanged = false;
};

#pragma once
// The date-range grid: one row per range, a name in column 0 and the first
// and last day in columns 1 and 2 (shown DD.MM.YY, typed as DD.MM.YY or
// DD.MM.YYYY as in a date edit). Beside the cells it keeps a row list with
// the stored row's record number, a time-group code and both days as
// YYYYMMDD. Typing into a cell edits it as a double click does. An edited
// cell becomes part of its row when the current cell moves away from it;
// a cell that still shows its row's day keeps it.
// The person sheet's time-group changes and the school holidays use it.

#include "common/gui/GridBase.h"

#include <QString>
#include <functional>
#include <vector>

struct TGChangeRow {
  int recNo = -1;      // rec_num of the stored row; -1 not stored yet
  int timeGroup = 0;   // a Departm code
  QString fromDate;    // YYYYMMDD, empty when not set
  QString toDate;
  QString name;        // the text of column 0
};

class CTGChangeGrid : public CGridBase {
  Q_OBJECT
public:
  enum Column { kColName = 0, kColFrom = 1, kColTo = 2 };
  // The item of the context menu.
  static constexpr int kDeleteEntry = 1000;
  static inline const QString kDateMask = QStringLiteral("99.99.99");

  explicit CTGChangeGrid(QWidget* parent = nullptr);

  // The row list; its owner fills and changes it, then ShowRowCount.
  std::vector<TGChangeRow>& Rows() { return m_rows; }
  const std::vector<TGChangeRow>& Rows() const { return m_rows; }
  // The grid gets as many rows as the row list.
  void ShowRowCount();
  // Drops the row from the list and the grid; the rows below move up.
  void RemoveRow(int row);
  // Shows a row of the list in its cells, both days with the date mask.
  void ShowRow(int row);
  // The current cell's text into its row, as leaving the cell does.
  void WriteCurrentCell() { WriteCellIntoRow(currentColumn(), currentRow()); }
  // Appends an empty row as the owners' "Hinzufügen" does; -1, told to the
  // user, while the last row has no first day. An open range before the
  // last filled one then ends where that one starts. The new row's index.
  int AppendRow();
  // False at the first date cell that is not one date: the user is told,
  // naming the column, and the cell made current.
  bool CheckDates();

  // A read-only grid starts no edit.
  void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
  // Finds the code of a name typed into column 0; without it the code stays.
  using NameLookup = std::function<bool(const QString& name, int& code)>;
  void SetNameLookup(NameLookup lookup) { m_nameLookup = std::move(lookup); }
  // Called by "Eintrag löschen" in place of removing the row, so the owner
  // can delete the stored row first and then remove it (RemoveRow).
  using DeleteHook = std::function<void(int row)>;
  void SetDeleteHook(DeleteHook hook) { m_deleteHook = std::move(hook); }

protected:
  void OnCellChanged(int oldCol, int newCol, int oldRow, int newRow) override;
  void OnDClicked(int col, int row, QPoint point) override;
  bool OnEditStarting(int col, int row) override;
  bool OnEditMoving(int oldCol, int oldRow, int& newCol, int& newRow) override;
  bool OnMenuOpening(int col, int row, int section) override;
  void OnMenuCommand(int col, int row, int section, int item) override;

private:
  // The cell's text into its row.
  void WriteCellIntoRow(int col, int row);

  std::vector<TGChangeRow> m_rows;
  bool m_bReadOnly = false;
  bool m_bRebuilding = false;  // rows are being added or removed
  NameLookup m_nameLookup;
  DeleteHook m_deleteHook;
};

// The Departm code of a time-group name (the person sheet's lookup).
bool TimeGroupCodeOfName(const QString& name, int& code);

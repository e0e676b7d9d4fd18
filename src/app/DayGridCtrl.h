#pragma once
// The three lists of the day pane: a list grid with its own settings whose
// hidden group column names the list's heading row ("Allgemein", "Konten",
// "Buchungen"). Cells are editable only where the pane makes them so.

#include "common/gui/QVGridCtrl.h"

#include <vector>

// A booking's terminal name in the bookings list; never edited.
class CBookingGridItem : public QTableWidgetItem {
public:
  explicit CBookingGridItem(const QString& text);
};

class CDayGridCtrl : public CQVGridCtrl {
  Q_OBJECT
public:
  static constexpr int kGroupColumn = 2;

  // A list with the control id and its columns (widths, right-aligned
  // ones); column 2 is the hidden group column.
  CDayGridCtrl(QWidget* parent, int id, const std::vector<int>& widths, const std::vector<int>& rightAligned);

  // The heading text of a row: its value in the group column.
  QString GetGroupName(int groupColumn, int row) const;
  // Appends the heading row that carries only the group name.
  void AddGroupRow(const QString& name);
  // Appends an empty row of the group; its index.
  int AddRow(const QString& group);
  void SetCell(int row, int column, QTableWidgetItem* cell, bool editable);
  // The list's own height for its rows: one large row per row and one more.
  int ContentHeight() const;
  void SetReadOnly(bool readOnly);

private:
  std::vector<int> m_rightAligned;
};

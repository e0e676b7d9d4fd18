#pragma once
// The list grid of dialogs and panes: read-only lists that sort by a click
// on a column heading, rows filled in ascending order by SetItemValue, and
// notice 9002 to the parent when the user changed a cell's value (column
// + 1 in int 0, the row in int 1, the control id in int 7).

#include <QPersistentModelIndex>
#include <QTableWidget>

class CQVGridCtrl : public QTableWidget {
  Q_OBJECT
public:
  // A read-only list: sorting by a heading click with the sorted column
  // marked, movable columns, row headings 30 wide, Ctrl inverting the
  // selection of rows.
  explicit CQVGridCtrl(QWidget* parent = nullptr);

  // Takes the place of the parent's control with that id (which is hidden)
  // with the control id -1; false when there is no such control.
  bool CreateOverControl(QWidget* parent, int id);
  // Inserts count columns without titles at the front, of the default width.
  void InsertColumns(int count);
  int SetDefaultColumnWidth(int width);
  // Row -1 sets the column's title. A row that does not exist yet is
  // appended as the last row, so rows are filled in ascending order.
  bool SetItemValue(int col, int row, const QString& text);
  // Removes all rows unless keep; relayout lays the grid out again.
  bool Clear(bool keep, bool relayout);
  // True highlights the whole current row, false only the current cell.
  void SetHighlightActiveItem(bool highlight);
  void AdjustLayoutNow();

protected:
  // For subclasses that set the grid up their own way: none of the list
  // settings above.
  CQVGridCtrl(QWidget* parent, bool listSettings);

  // The user changed the value of a cell: notice 9002.
  virtual void OnItemChanged(int row, int col);

  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
  void ApplyListSettings();
  void SortByHeading(int col);
  QString CellText(int col, int row) const;

  int m_nDefaultColumnWidth = 50;
  QPersistentModelIndex m_editIndex;     // the cell being edited
  QPersistentModelIndex m_changedIndex;  // committed changed, told on closing
};

#pragma once
// The grid of the system's dialogs: a table with top and side headings, cell
// types (check box, drop list, spin buttons), notes and masks, in-cell editing
// that the dialog starts (on a typed key as well where the dialog adds
// AnyKeyPressed to the edit triggers: the key then acts as a double click into
// the cell and is the editor's first input, F2 as a key typed without input; a
// drop list the dialog does not open opens as on a click, its list going to
// the first entry starting with the key; letters are refused where the cell
// holds a number; a masked cell's text is taken however the editor closes, by
// Enter, Tab or a click elsewhere, also one the mask finds incomplete, and the
// dialog checks it; a click into a masked editor puts the cursor no further
// than the first free place, a double click selects its whole text; in a date
// or time cell a point or colon typed after a day, month or hour of one digit
// ends it ("1.1.89" is 01.01.89, "1:00" 01:00); a drop list opens on the cell's
// choice, on none in an empty cell, and writes only a choice made in it, which
// is told at once as the edit of the cell, as is an edit ended by Enter or Tab
// with no cell to move on to; Tab from a drop list, open or closed, goes on to
// the next cell, from a line's end to the next line's first, and takes the
// entry a key marked in the open list as a pick), an optional sort
// on a click into the top heading, a light-grey current row while the grid
// does not have the focus, and a pop-up menu. Every event goes to the dialog
// as a notice with a code from 9000 to 9014 (Notify.h) and a record whose int
// 0 is mostly the column + 1 and int 1 the row; int 7 is the grid's control
// id. Cells are addressed column first; column -1 is the side heading, row -1
// the top heading. Further heading rows lie above it (-2, -3, ...). Everything
// else is the plain QTableWidget underneath.

#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTableWidget>
#include <QString>
#include <vector>
#include <utility>

class CGridHeading;
class QPainter;

class CGridBase : public QTableWidget {
  Q_OBJECT
public:
  // The parts of the grid, as the events name them.
  enum Section { GRID = 1, TOP_HEADING = 2 };
  // Cell types; a 9012 notice carries the type in int 7.
  enum CellType { CELLTYPE_NORMAL = 0, CELLTYPE_DROPLIST = 1, CELLTYPE_CHECKBOX = 2, CELLTYPE_SPIN = 3 };
  // What a cell type reports; a 9012 notice carries it in int 4.
  enum CellTypeMessage { CTM_CHECKED = 1, CTM_DROPLIST_SELECTED = 2, CTM_SPIN_UP = 3, CTM_SPIN_DOWN = 4 };

  explicit CGridBase(QWidget* parent = nullptr);
  ~CGridBase() override;

  // Sets the number of columns and gives every top heading its look.
  void SetColCount(int count);
  // Writing below the last row makes the grid row + 1 rows long. Returns 0.
  int SetCellText(int col, int row, const QString& text);
  QString GetCellText(int col, int row) const;
  // A drop list's choices are one text with a line feed after each choice.
  void SetCellType(int col, int row, int type, const QString& choices = QString());
  // An input mask for in-cell editing: 9 (also 0 and #) for a digit, A for a
  // letter or digit, every other character as it stands ("99:99").
  void SetCellMask(int col, int row, const QString& mask);
  // The note shows beside the cell while the mouse rests on it.
  void SetCellNote(int col, int row, const QString& note);

  // Heading rows: row -1 lies next to the cells, -2 above it, and so on.
  // Fewer rows drop the texts and joins of the rows that go.
  void SetHeadingRowCount(int count);
  int HeadingRowCount() const;
  // A height of -1 gives the row the heading's natural height.
  void SetHeadingRowHeight(int row, int height);
  int HeadingRowHeight(int row) const;
  // Joins the block of cells from (startCol, startRow) to (endCol, endRow)
  // into one, which shows the text of its top left cell. The block lies all
  // in the heading rows, replacing the heading joins it overlaps, or all in
  // the cells (Qt's span: joins of cells must not overlap).
  void JoinCells(int startCol, int startRow, int endCol, int endRow);
  // The joined heading block a heading cell belongs to; the cell itself
  // when it is joined to none.
  QRect HeadingBlock(int col, int row) const;
  // Thin lines along the cell's edges, painted over the grid lines and
  // across joined cells.
  void SetCellBorder(int col, int row, Qt::Edges edges);
  Qt::Edges CellBorder(int col, int row) const;

  // Sorts the rows by the texts of a column.
  void SortBy(int col, bool ascending);
  // Starts editing the current cell; false when there is none or the grid
  // refuses (OnEditStarting).
  bool StartEdit();
  void RedrawAll();
  // Whether the dialog's handler of an ended edit is running.
  bool IsFinishingEdit() const { return m_bFinishingEdit; }

  // Sort on a click into the top heading, with an arrow in the heading;
  // keepLastRow leaves a totals row last.
  void EnableSortOnHeading(bool enable, bool keepLastRow = false);
  // The current row turns light grey while the grid does not have the focus.
  void EnableRowHighlight(bool enable);
  // Whether the user may drag column widths and row heights.
  void AllowSizing(bool columns, bool rows);
  // While it handles notice 9011, the dialog may send editing to another
  // cell than the one the key moves to.
  void RedirectEdit(int col, int row);

  // The pop-up menu of a right click; the dialog may fill it when it gets
  // notice 9014, and gets 9001 with the item chosen. An empty text gives
  // a separator line.
  void EnableMenu(bool enable);
  bool IsMenuEnabled() const { return m_bMenuEnabled; }
  void AddMenuItem(int id, const QString& text);
  void EmptyMenu();

  // Whether the row is painted light grey (the current row while the grid
  // does not have the focus).
  bool IsRowGreyed(int row) const;

  // The layouts' pixel widths assume a dialog font of 6 pixels average
  // character width; this grid's font scales all of them by one factor, so
  // the proportions hold and the texts fit.
  double WidthScale() const;
  // A column of a layout width times WidthScale (0 stays 0); a narrow
  // column keeps its width below the heading's usual minimum.
  void SetLayoutColumnWidth(int col, int layoutWidth);
  // The width that shows the side heading and every column beside a
  // vertical scroll bar.
  int FullWidth() const;

  // The first count columns stay in place when the grid scrolls sideways
  // (a second view over the same cells lies over them); 0 none.
  void SetFixedColumns(int count);
  int FixedColumns() const { return m_nFixedCols; }
  // A picture drawn at the left of the cell; an empty one removes it.
  void SetCellImage(int col, int row, const QPixmap& image);
  QPixmap CellImage(int col, int row) const;
  // A raised (3D) border around the cell.
  void SetCellRaised(int col, int row, bool raised);
  bool IsCellRaised(int col, int row) const;
  // The cell under a point of the viewport, a fixed column first.
  QModelIndex indexAt(const QPoint& point) const override;
  // Where the grid takes typing, a key typed into a cell is the cell's, and
  // never searches the rows for one starting with it.
  void keyboardSearch(const QString& search) override;

signals:
  // The user changed the text of the open cell editor. The cell's edit is
  // told when the editor closes; this says at once that the grid shows a
  // change, so the dialog can offer to store it while the editor is open.
  void EditorTextEdited();

protected:
  // The grid's events. Each sends its notice; a subclass may override one
  // and call the base for the rest.
  virtual void OnGridFocus(int section);
  virtual void OnGridFocusLost(int section, QWidget* newFocus);
  virtual void OnColumnChanged(int oldCol, int newCol);
  virtual int OnRowChanged(int oldRow, int newRow);
  virtual void OnCellChanged(int oldCol, int newCol, int oldRow, int newRow);
  virtual void OnLClicked(int col, int row, bool pressed, QPoint point);
  virtual void OnRightClicked(int col, int row, bool pressed, QPoint point);
  virtual void OnDClicked(int col, int row, QPoint point);
  virtual void OnHeadingClicked(int col, int row, bool pressed);
  virtual void OnSideHeadingDoubleClicked(int col, int row, QPoint point);
  virtual int OnCellTypeNotice(int type, int col, int row, int message);
  virtual bool OnEditStarting(int col, int row);
  virtual bool OnEditFinished(int col, int row, const QString& text, bool cancelled);
  // True: editing goes on in (newCol, newRow), which a redirect may change.
  virtual bool OnEditMoving(int oldCol, int oldRow, int& newCol, int& newRow);
  virtual void OnMenuCommand(int col, int row, int section, int item);
  // True: the menu opens.
  virtual bool OnMenuOpening(int col, int row, int section);

  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // The cell's item, made when missing; none outside the grid.
  QTableWidgetItem* CellItem(int col, int row);
  const QTableWidgetItem* FindItem(int col, int row) const;
  void PaintBorder(QPainter& painter, int col, int row) const;
  int CellTypeOf(int col, int row) const;
  bool IsCell(int col, int row) const;
  int Notice(int code, int col, int row);
  void CurrentCellMoved(int row, int col, int oldRow, int oldCol);
  // Notice 9002 when the cell's text is not the one last told.
  void TellEdited(int col, int row);
  void ClickCellType(int col, int row, QPoint point);
  void ShowMenu(int col, int row, int section, QPoint globalPos);
  void SortRows(int col, bool ascending, int count);
  // The column under a point of the viewport, the fixed columns first.
  int ColumnAt(QPoint point) const;
  void PlaceFixedView();
  bool IsOpenEditor(const QWidget* editor) const;
  bool TypeIntoCell(const QModelIndex& index, EditTrigger trigger, QEvent* event);

  CGridHeading* m_pHeading;
  QString m_strSavedText;  // the current cell's text when it became current or was last told
  QPersistentModelIndex m_editIndex;  // the cell being edited
  QPointer<QWidget> m_pEditor;          // its editor
  QString m_strOpenText;                // the text editor's text as it opened
  bool m_bFinishingEdit = false;
  bool m_bSortOnHeading = false;
  bool m_bKeepLastRow = false;
  int m_nSortCol = -1;
  bool m_bSortAscending = true;
  bool m_bHighlightRow = true;
  bool m_bRowGreyed = false;
  bool m_bRedirect = false;
  int m_nRedirectCol = 0;
  int m_nRedirectRow = 0;
  bool m_bMenuEnabled = false;
  std::vector<std::pair<int, QString>> m_menuItems;
  int m_nFixedCols = 0;
  QTableView* m_pFixedView = nullptr;
};

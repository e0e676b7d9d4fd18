#include "common/gui/GridBase.h"

#include "common/gui/ArialFont.h"
#include "common/gui/EditTyping.h"
#include "common/gui/Notify.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <qdrawutil.h>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <algorithm>
#include <map>

namespace {
constexpr int kTypeRole = Qt::UserRole + 1;
constexpr int kChoicesRole = Qt::UserRole + 2;
constexpr int kMaskRole = Qt::UserRole + 3;
constexpr int kBorderRole = Qt::UserRole + 4;
constexpr int kRaisedRole = Qt::UserRole + 5;
constexpr int kSpinWidth = 14;  // the spin buttons at the right of a cell

const QColor kGreyRow(230, 230, 230);
const QColor kHeadingBack(181, 189, 210);
const QColor kHeadingText(0, 0, 128);

// The grid's input mask ("99:99") as a Qt input mask with "_" for free places.
QString QtInputMask(const QString& mask)
{
  QString qtMask;
  for (const QChar ch : mask) {
    if (ch == u'9' || ch == u'0' || ch == u'#')
      qtMask += u'9';
    else if (ch == u'A')
      qtMask += u'N';
    else if (QStringLiteral("aNnXxDdHhBb><!;[]{}\\").contains(ch))  // Qt's own mask characters
      qtMask += QStringLiteral("\\") + ch;
    else
      qtMask += ch;
  }
  return qtMask + QStringLiteral(";_");
}

// The places of a mask of digits in parts ended by points or colons (a
// date "99.99.9999", a time "99:99"); an empty layout for any other mask.
FixedLayout PartsLayout(const QString& mask)
{
  static const QRegularExpression parts(QStringLiteral("^(9+[.:])+9*$"));
  if (!parts.match(mask).hasMatch())
    return {};
  return MaskLayout(mask, u'9');
}

// A cell holds a number: a sign, digits, a decimal point or comma.
bool HoldsNumber(const QString& text)
{
  static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+([.,][0-9]+)?$"));
  return number.match(text.trimmed()).hasMatch();
}

// What may be typed into a number on the way to another one.
QValidator* NumberValidator(QObject* parent)
{
  static const QRegularExpression typing(QStringLiteral("^\\s*[-+]?[0-9]*([.,][0-9]*)?\\s*$"));
  return new QRegularExpressionValidator(typing, parent);
}

QRect SpinRect(const QRect& cell)
{
  return {cell.right() - kSpinWidth + 1, cell.top(), kSpinWidth, cell.height()};
}
} // namespace

// A masked cell's editor. A click into it never puts the cursor behind the
// first free place, and a double click selects the whole text: typing fills
// the places in order, as it does after a key opened the editor over the
// whole text. In a date or a time, a point or colon typed after a part of
// one digit ends it with that digit ("1.1.89" shows "01.01.89", "1:00"
// "01:00"), as in the date and time edits.
class CGridMaskEdit : public QLineEdit {
public:
  CGridMaskEdit(const QString& mask, QWidget* parent)
      : QLineEdit(parent)
      , m_partsLayout(PartsLayout(mask))
  {
    setInputMask(QtInputMask(mask));
  }

protected:
  void mousePressEvent(QMouseEvent* event) override
  {
    QLineEdit::mousePressEvent(event);
    StopAtFirstFreePlace();
  }

  // The second click of a double click that opened the editor lands here
  // too; a "word" would be a time's minutes or a run of empty places.
  void mouseDoubleClickEvent(QMouseEvent* event) override
  {
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
      selectAll();
  }

  void keyPressEvent(QKeyEvent* event) override
  {
    if (event->text() == QString(m_partsLayout.fixedChar) && EndTypedPart())
      return;
    QLineEdit::keyPressEvent(event);
  }

private:
  void StopAtFirstFreePlace()
  {
    const int firstFree = displayText().indexOf(u'_');
    const int at = hasSelectedText() ? selectionStart() : cursorPosition();
    if (firstFree >= 0 && at > firstFree)
      setCursorPosition(firstFree);
  }

  bool EndTypedPart()
  {
    QString text = displayText();
    int cursor = cursorPosition();
    if (m_partsLayout.length == 0 || hasSelectedText() || !EndPart(m_partsLayout, text, cursor))
      return false;
    setText(text);
    setCursorPosition(cursor);
    emit textEdited(this->text());
    return true;
  }

  const FixedLayout m_partsLayout;  // empty where the mask is no date's or time's
};

// The top heading in rows: Qt paints row -1 of the columns not joined there;
// the rows above it and the joined blocks are painted here in Qt's style.
// Blocks are rectangles of (column, row), rows negative. The heading of the
// fixed columns' view shows the grid heading's rows, texts and joins.
class CGridHeading : public QHeaderView {
public:
  explicit CGridHeading(QWidget* parent, const CGridHeading* source = nullptr)
      : QHeaderView(Qt::Horizontal, parent)
      , m_data(source ? source->m_data : &m_own)
  {
  }

  int RowCount() const { return static_cast<int>(m_data->heights.size()); }
  bool IsRow(int row) const { return row < 0 && row >= -RowCount(); }

  void SetRowCount(int count)
  {
    // Rows come and go at the top: row -1 stays next to the cells.
    count = std::max(count, 1);
    if (count < RowCount())
      m_data->heights.erase(m_data->heights.begin(), m_data->heights.end() - count);
    else
      m_data->heights.insert(m_data->heights.begin(), count - RowCount(), -1);
    std::erase_if(m_data->texts, [count](const auto& entry) { return entry.first.first < -count; });
    std::erase_if(m_data->joins, [count](const QRect& block) { return block.top() < -count; });
    Changed();
  }

  int RowHeight(int row) const
  {
    const int height = m_data->heights[Index(row)];
    return height >= 0 ? height : QHeaderView::sizeHint().height();
  }

  void SetRowHeight(int row, int height)
  {
    m_data->heights[Index(row)] = height;
    Changed();
  }

  // The row under a point of the heading; -1 below the rows.
  int RowAt(int y) const
  {
    for (int row = -RowCount(); row < -1; ++row)
      if (y < RowTop(row) + RowHeight(row))
        return row;
    return -1;
  }

  QString Text(int col, int row) const
  {
    if (row == -1)
      return model()->headerData(col, Qt::Horizontal).toString();
    const auto found = m_data->texts.find({row, col});
    return found == m_data->texts.end() ? QString() : found->second;
  }

  void SetText(int col, int row, const QString& text)
  {
    m_data->texts[{row, col}] = text;
    viewport()->update();
  }

  // A block of one cell only takes the joins it overlaps away.
  void Join(const QRect& block)
  {
    std::erase_if(m_data->joins, [&block](const QRect& join) { return join.intersects(block); });
    if (block.width() * block.height() > 1)
      m_data->joins.push_back(block);
    viewport()->update();
  }

  QRect Block(int col, int row) const
  {
    for (const QRect& join : m_data->joins)
      if (join.contains(col, row))
        return join;
    return {col, row, 1, 1};
  }

  QSize sizeHint() const override
  {
    QSize size = QHeaderView::sizeHint();
    size.setHeight(RowTop(-1) + RowHeight(-1));
    return size;
  }

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
  {
    if (Block(logicalIndex, -1).width() == 1 && Block(logicalIndex, -1).height() == 1)
      QHeaderView::paintSection(painter, QRect(rect.left(), RowTop(-1), rect.width(), RowHeight(-1)), logicalIndex);
  }

  void paintEvent(QPaintEvent* event) override
  {
    QHeaderView::paintEvent(event);
    QPainter painter(viewport());
    for (int col = 0; col < count(); ++col)
      for (int row = -RowCount(); row < -1; ++row)
        if (Block(col, row).width() == 1 && Block(col, row).height() == 1)
          PaintCell(painter, {col, row, 1, 1});
    for (const QRect& block : m_data->joins)
      if (block.right() < count())
        PaintCell(painter, block);
  }

private:
  int Index(int row) const { return std::clamp(RowCount() + row, 0, RowCount() - 1); }

  int RowTop(int row) const
  {
    int top = 0;
    for (int above = -RowCount(); above < row; ++above)
      top += RowHeight(above);
    return top;
  }

  void PaintCell(QPainter& painter, const QRect& block) const
  {
    QStyleOptionHeader option;
    initStyleOption(&option);
    const int left = sectionViewportPosition(block.left());
    const int right = sectionViewportPosition(block.right()) + sectionSize(block.right());
    option.rect = QRect(left, RowTop(block.top()), right - left, RowTop(block.bottom()) + RowHeight(block.bottom()) - RowTop(block.top()));
    if (!option.rect.intersects(viewport()->rect()))
      return;
    option.section = block.left();
    option.text = Text(block.left(), block.top());
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::Middle;
    option.palette.setBrush(QPalette::Button, kHeadingBack);
    option.palette.setBrush(QPalette::Window, kHeadingBack);
    option.palette.setBrush(QPalette::ButtonText, kHeadingText);
    painter.save();
    style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    painter.restore();
  }

  void Changed()
  {
    updateGeometry();
    viewport()->update();
  }

  struct Rows {
    std::vector<int> heights = {-1};                // top row first; -1 the natural height
    std::map<std::pair<int, int>, QString> texts;  // rows -2 and above, by (row, column)
    std::vector<QRect> joins;
  };
  Rows m_own;
  Rows* m_data;  // the own rows, or the grid heading's
};

// Editors, check boxes, spin buttons and the grey row of the grid's cells.
class CGridDelegate : public QStyledItemDelegate {
public:
  explicit CGridDelegate(CGridBase* grid)
      : QStyledItemDelegate(grid)
      , m_pGrid(grid)
  {
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
  {
    if (index.data(kTypeRole).toInt() == CGridBase::CELLTYPE_DROPLIST)
      return DropList(parent, index);
    const QString mask = index.data(kMaskRole).toString();
    auto* edit = mask.isEmpty() ? new QLineEdit(parent) : new CGridMaskEdit(mask, parent);
    edit->setFrame(false);
    if (mask.isEmpty() && HoldsNumber(index.data().toString()))
      edit->setValidator(NumberValidator(edit));  // no letters where a number stands
    return edit;
  }

  // A drop list opens on the cell's choice, and on none where the cell
  // holds no choice: an empty cell must not show (and then take) the first.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override
  {
    const QString text = index.data().toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
      combo->setCurrentIndex(combo->findText(text));
    else
      static_cast<QLineEdit*>(editor)->setText(text);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
  {
    if (auto* combo = qobject_cast<QComboBox*>(editor))
      model->setData(index, combo->currentText());
    else
      model->setData(index, static_cast<QLineEdit*>(editor)->text());
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
  {
    QStyledItemDelegate::paint(painter, option, index);
    if (index.data(kRaisedRole).toBool())
      qDrawShadeRect(painter, option.rect.adjusted(0, 0, -1, -1), option.palette, false, 1);
    if (index.data(kTypeRole).toInt() != CGridBase::CELLTYPE_SPIN)
      return;
    QStyleOption arrow;
    arrow.initFrom(m_pGrid);
    const QRect spin = SpinRect(option.rect);
    arrow.rect = spin.adjusted(0, 0, 0, -spin.height() / 2);
    m_pGrid->style()->drawPrimitive(QStyle::PE_IndicatorSpinUp, &arrow, painter, m_pGrid);
    arrow.rect = spin.adjusted(0, spin.height() / 2, 0, 0);
    m_pGrid->style()->drawPrimitive(QStyle::PE_IndicatorSpinDown, &arrow, painter, m_pGrid);
  }

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
  {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(kTypeRole).toInt() == CGridBase::CELLTYPE_CHECKBOX) {
      option->features |= QStyleOptionViewItem::HasCheckIndicator;
      option->checkState = option->text == u"1" ? Qt::Checked : Qt::Unchecked;
      option->text.clear();
    }
    if (m_pGrid->IsRowGreyed(index.row())) {
      option->backgroundBrush = kGreyRow;
      option->state &= ~QStyle::State_Selected;
    }
  }

  // Enter ends the edit at once and moves on, as Tab does; the editor does
  // not pass the key on to the dialog. A masked cell's changed text is
  // taken however the editor closes, as Enter takes it: Qt's own handling
  // of Tab and of the focus going elsewhere drops a text the mask finds
  // incomplete ("26.12.26" under "99.99.9999"), and the dialog checks the
  // text anyway.
  // Tab in a drop list's open list leaves it as Tab in the closed list
  // does (the list's own handling keeps it open), and editing goes on. The
  // entry a key of the user marked in the list (a letter, an arrow) is
  // taken, as Enter takes it; the one the list opened on, or the mouse
  // rests on, is not.
  // While the grid finishes an edit (its dialog may show a box that takes
  // the focus), the editor's own events commit and close nothing: the grid
  // closes it once, after the commit.
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (m_pGrid->IsFinishingEdit())
      return false;
    if (QComboBox* list = DropListOfPopup(watched)) {
      if (event->type() != QEvent::KeyPress)
        return false;
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Tab && key != Qt::Key_Backtab) {
        m_pMarkedList = list;
        return false;
      }
      if (const QModelIndex marked = list->view()->currentIndex(); list == m_pMarkedList && marked.isValid())
        list->setCurrentIndex(marked.row());
      list->hidePopup();
      Finish(list, key == Qt::Key_Tab ? QAbstractItemDelegate::EditNextItem : QAbstractItemDelegate::EditPreviousItem);
      return true;
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const bool masked = edit && !edit->inputMask().isEmpty();
    if (edit && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Finish(edit, QAbstractItemDelegate::SubmitModelCache);
        return true;
      }
      if (masked && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
        Finish(edit, key == Qt::Key_Tab ? QAbstractItemDelegate::EditNextItem : QAbstractItemDelegate::EditPreviousItem);
        return true;
      }
    }
    // Qt closes the editor on this event and commits only a text the mask
    // accepts.
    if (masked && event->type() == QEvent::FocusOut && !edit->hasAcceptableInput() && FocusLeft(edit)) {
      const QPointer<QLineEdit> alive(edit);
      emit commitData(edit);
      if (!alive)
        return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
  }

private:
  void Finish(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
  {
    const QPointer<QWidget> alive(editor);
    emit commitData(editor);
    if (alive)
      emit closeEditor(editor, hint);
  }

  // The drop list whose list (shown as a pop-up) the watched object is.
  static QComboBox* DropListOfPopup(QObject* watched)
  {
    for (QObject* owner = watched->parent(); owner; owner = owner->parent())
      if (auto* list = qobject_cast<QComboBox*>(owner))
        return list->view() == watched ? list : nullptr;
    return nullptr;
  }

  static bool FocusLeft(const QWidget* editor)
  {
    const QWidget* focus = QApplication::focusWidget();
    return !focus || (focus != editor && !editor->isAncestorOf(focus));
  }

  QComboBox* DropList(QWidget* parent, const QModelIndex& index) const
  {
    auto* combo = new QComboBox(parent);
    combo->addItems(index.data(kChoicesRole).toString().split(u'\n', Qt::SkipEmptyParts));
    // Set, the list's current row stays the cell's choice when the list gets
    // the focus; else the view makes its first row current, which Enter takes.
    combo->view()->setCurrentIndex(QModelIndex());
    auto* self = const_cast<CGridDelegate*>(this);
    combo->view()->installEventFilter(self);
    // The mouse moving onto an entry makes it the list's current one, which
    // no key marked.
    connect(combo->view(), &QAbstractItemView::entered, self, [self] { self->m_pMarkedList = nullptr; });
    connect(combo, &QComboBox::activated, self, [self, combo] {
      emit self->commitData(combo);
      emit self->closeEditor(combo);
    });
    QMetaObject::invokeMethod(combo, &QComboBox::showPopup, Qt::QueuedConnection);
    return combo;
  }

  CGridBase* m_pGrid;
  QPointer<QComboBox> m_pMarkedList;  // the open list whose current entry a key marked
};

CGridBase::CGridBase(QWidget* parent)
    : QTableWidget(parent)
    , m_pHeading(new CGridHeading(this))
{
  setHorizontalHeader(m_pHeading);
  setItemDelegate(new CGridDelegate(this));
  setEditTriggers(NoEditTriggers);
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectItems);
  setFont(ArialFont(14, QFont::Medium));
  // The headings' clicks come through the event filter; clickable Qt
  // headings would select columns and turn the sort arrow themselves.
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  horizontalHeader()->viewport()->installEventFilter(this);
  verticalHeader()->setSectionsClickable(false);
  verticalHeader()->viewport()->installEventFilter(this);
  connect(this, &QTableWidget::currentCellChanged, this, &CGridBase::CurrentCellMoved);
  connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](QPoint pos) {
    if (m_bMenuEnabled)
      ShowMenu(horizontalHeader()->logicalIndexAt(pos), -1, TOP_HEADING, horizontalHeader()->mapToGlobal(pos));
  });
}

double CGridBase::WidthScale() const
{
  constexpr double kLayoutCharWidth = 6.0;
  static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return QFontMetricsF(font()).horizontalAdvance(alphabet) / alphabet.size() / kLayoutCharWidth;
}

void CGridBase::SetLayoutColumnWidth(int col, int layoutWidth)
{
  horizontalHeader()->setMinimumSectionSize(1);
  setColumnWidth(col, qRound(layoutWidth * WidthScale()));
}

int CGridBase::FullWidth() const
{
  const int side = verticalHeader()->isHidden() ? 0 : verticalHeader()->width();
  return 2 * frameWidth() + side + horizontalHeader()->length() + verticalScrollBar()->sizeHint().width();
}

void CGridBase::SetColCount(int count)
{
  setColumnCount(count);
  for (int col = 0; col < count; ++col)
    CellItem(col, -1);
}

int CGridBase::SetCellText(int col, int row, const QString& text)
{
  if (row < -1) {
    if (m_pHeading->IsRow(row) && col >= 0 && col < columnCount())
      m_pHeading->SetText(col, row, text);
    return 0;
  }
  if (row >= rowCount())
    setRowCount(row + 1);
  if (QTableWidgetItem* cell = CellItem(col, row))
    cell->setText(text);
  return 0;
}

QString CGridBase::GetCellText(int col, int row) const
{
  if (row < -1)
    return m_pHeading->IsRow(row) ? m_pHeading->Text(col, row) : QString();
  const QTableWidgetItem* item = FindItem(col, row);
  return item ? item->text() : QString();
}

void CGridBase::SetCellType(int col, int row, int type, const QString& choices)
{
  if (QTableWidgetItem* cell = CellItem(col, row)) {
    cell->setData(kTypeRole, type);
    cell->setData(kChoicesRole, choices);
  }
}

void CGridBase::SetCellMask(int col, int row, const QString& mask)
{
  if (QTableWidgetItem* cell = CellItem(col, row))
    cell->setData(kMaskRole, mask);
}

void CGridBase::SetCellNote(int col, int row, const QString& note)
{
  if (QTableWidgetItem* cell = CellItem(col, row))
    cell->setToolTip(note);
}

void CGridBase::SetHeadingRowCount(int count)
{
  m_pHeading->SetRowCount(count);
  updateGeometries();
}

int CGridBase::HeadingRowCount() const
{
  return m_pHeading->RowCount();
}

void CGridBase::SetHeadingRowHeight(int row, int height)
{
  if (!m_pHeading->IsRow(row))
    return;
  m_pHeading->SetRowHeight(row, height);
  updateGeometries();
}

int CGridBase::HeadingRowHeight(int row) const
{
  return m_pHeading->IsRow(row) ? m_pHeading->RowHeight(row) : 0;
}

void CGridBase::JoinCells(int startCol, int startRow, int endCol, int endRow)
{
  const QRect block(QPoint(std::min(startCol, endCol), std::min(startRow, endRow)),
                    QPoint(std::max(startCol, endCol), std::max(startRow, endRow)));
  if (block.left() < 0 || block.right() >= columnCount())
    return;
  if (block.bottom() < 0 && m_pHeading->IsRow(block.top()))
    m_pHeading->Join(block);
  else if (block.top() >= 0 && block.bottom() < rowCount() && block.width() * block.height() > 1)
    setSpan(block.top(), block.left(), block.height(), block.width());
}

QRect CGridBase::HeadingBlock(int col, int row) const
{
  return m_pHeading->Block(col, row);
}

void CGridBase::SetCellBorder(int col, int row, Qt::Edges edges)
{
  if (IsCell(col, row))
    CellItem(col, row)->setData(kBorderRole, edges.toInt());
}

Qt::Edges CGridBase::CellBorder(int col, int row) const
{
  const QTableWidgetItem* cell = IsCell(col, row) ? FindItem(col, row) : nullptr;
  return cell ? Qt::Edges::fromInt(cell->data(kBorderRole).toInt()) : Qt::Edges();
}

void CGridBase::SortBy(int col, bool ascending)
{
  SortRows(col, ascending, rowCount());
}

bool CGridBase::StartEdit()
{
  const int col = currentColumn();
  const int row = currentRow();
  if (!IsCell(col, row) || CellTypeOf(col, row) == CELLTYPE_CHECKBOX || !OnEditStarting(col, row))
    return false;
  return edit(currentIndex(), AllEditTriggers, nullptr);
}

void CGridBase::RedrawAll()
{
  viewport()->update();
}

void CGridBase::EnableSortOnHeading(bool enable, bool keepLastRow)
{
  m_bSortOnHeading = enable;
  m_bKeepLastRow = keepLastRow;
  horizontalHeader()->setSortIndicatorShown(enable);
  horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void CGridBase::EnableRowHighlight(bool enable)
{
  m_bHighlightRow = enable;
}

void CGridBase::AllowSizing(bool columns, bool rows)
{
  horizontalHeader()->setSectionResizeMode(columns ? QHeaderView::Interactive : QHeaderView::Fixed);
  verticalHeader()->setSectionResizeMode(rows ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void CGridBase::RedirectEdit(int col, int row)
{
  m_bRedirect = true;
  m_nRedirectCol = col;
  m_nRedirectRow = row;
}

void CGridBase::EnableMenu(bool enable)
{
  m_bMenuEnabled = enable;
}

void CGridBase::AddMenuItem(int id, const QString& text)
{
  m_menuItems.emplace_back(id, text);
}

void CGridBase::EmptyMenu()
{
  m_menuItems.clear();
}

bool CGridBase::IsRowGreyed(int row) const
{
  return m_bRowGreyed && row == currentRow();
}

// --- the events ---

void CGridBase::OnGridFocus(int section)
{
  if (section == GRID && m_bRowGreyed) {
    m_bRowGreyed = false;
    RedrawAll();
  }
}

void CGridBase::OnGridFocusLost(int section, QWidget*)
{
  if (section == GRID && m_bHighlightRow && !m_bRowGreyed) {
    m_bRowGreyed = true;
    RedrawAll();
  }
}

void CGridBase::OnColumnChanged(int, int newCol)
{
  NotifyRecord record;
  record.value[1] = newCol;
  SendNotify(this, NM_GRID_COLCHANGED, record);
}

int CGridBase::OnRowChanged(int, int newRow)
{
  // A grey row follows the current row: the delegate paints whichever row
  // is current, so no colours are saved and none can come back wrong.
  return Notice(NM_GRID_ROWCHANGED, 0, newRow);
}

void CGridBase::OnCellChanged(int oldCol, int newCol, int oldRow, int newRow)
{
  if (IsCell(oldCol, oldRow))
    TellEdited(oldCol, oldRow);
  Notice(NM_GRID_CELLCHANGED, newCol, newRow);
  m_strSavedText = GetCellText(newCol, newRow);
}

void CGridBase::OnLClicked(int col, int row, bool pressed, QPoint point)
{
  if (pressed)
    return;
  NotifyRecord record;
  record.value = {col + 1, row, 0, 0, 0, point.x(), point.y(), ControlId(this)};
  SendNotify(this, NM_GRID_LCLICKED, record);
}

void CGridBase::OnRightClicked(int col, int row, bool pressed, QPoint point)
{
  if (pressed)
    return;
  NotifyRecord record;
  record.value = {col + 1, row, 0, 0, 0, point.x(), point.y(), ControlId(this)};
  SendNotify(this, NM_GRID_RCLICKED, record);
}

void CGridBase::OnDClicked(int col, int row, QPoint point)
{
  NotifyRecord record;
  record.value = {col + 1, row, 0, 0, 0, point.x(), point.y(), ControlId(this)};
  SendNotify(this, NM_GRID_DCLICKED, record);
}

void CGridBase::OnHeadingClicked(int col, int row, bool pressed)
{
  if (!pressed)
    return;
  Notice(NM_GRID_HEADINGCLICKED, col, row);
  if (!m_bSortOnHeading)
    return;
  m_bSortAscending = col == m_nSortCol ? !m_bSortAscending : true;
  m_nSortCol = col;
  const int sorted = rowCount() - (m_bKeepLastRow ? 1 : 0);
  // A single row sorts descending, as the grid always did.
  const bool ascending = m_bSortAscending && sorted > 1;
  SortRows(col, ascending, sorted);
  horizontalHeader()->setSortIndicator(col, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  RedrawAll();
}

void CGridBase::OnSideHeadingDoubleClicked(int col, int row, QPoint point)
{
  NotifyRecord record;
  record.value[0] = col;
  record.value[1] = row;
  record.SetPoint(point);
  SendNotify(this, NM_GRID_DCLICKED, record);
}

int CGridBase::OnCellTypeNotice(int type, int col, int row, int message)
{
  NotifyRecord record;
  record.value[0] = col + 1;
  record.value[1] = row;
  record.value[4] = message;
  record.value[7] = type;
  SendNotify(this, NM_GRID_CELLTYPE, record);
  return true;
}

bool CGridBase::OnEditStarting(int, int)
{
  return true;
}

bool CGridBase::OnEditFinished(int col, int row, const QString&, bool)
{
  NotifyRecord record;
  record.value[0] = col;
  record.value[1] = row;
  SendNotify(this, NM_GRID_EDITFINISHED, record);
  return true;
}

bool CGridBase::OnEditMoving(int oldCol, int oldRow, int& newCol, int& newRow)
{
  m_bRedirect = false;
  NotifyRecord record;
  record.value = {newCol + 1, newRow, oldCol, oldRow, 0, 0, 0, ControlId(this)};
  SendNotify(this, NM_GRID_EDITMOVING, record);
  if (m_bRedirect) {
    newCol = m_nRedirectCol;
    newRow = m_nRedirectRow;
  }
  return true;
}

void CGridBase::OnMenuCommand(int, int, int, int item)
{
  NotifyRecord record;
  record.code = item;
  SendNotify(this, NM_GRID_MENUCOMMAND, record);
}

bool CGridBase::OnMenuOpening(int col, int row, int)
{
  if (currentRow() >= 0 && col >= 0)
    setCurrentCell(currentRow(), col);
  Notice(NM_GRID_MENUOPENING, col, row);
  return true;
}

// --- Qt's events, turned into the grid's ---

void CGridBase::focusInEvent(QFocusEvent* event)
{
  QTableWidget::focusInEvent(event);
  OnGridFocus(GRID);
}

void CGridBase::focusOutEvent(QFocusEvent* event)
{
  QTableWidget::focusOutEvent(event);
  QWidget* newFocus = QApplication::focusWidget();
  if (!newFocus || !isAncestorOf(newFocus))  // the grid's own editor is no loss
    OnGridFocusLost(GRID, newFocus);
}

void CGridBase::mousePressEvent(QMouseEvent* event)
{
  QTableWidget::mousePressEvent(event);
  const QPoint point = event->position().toPoint();
  const int col = ColumnAt(point);
  const int row = rowAt(point.y());
  if (!IsCell(col, row))
    return;
  if (event->button() == Qt::LeftButton) {
    OnLClicked(col, row, true, point);
    ClickCellType(col, row, point);
  } else if (event->button() == Qt::RightButton) {
    OnRightClicked(col, row, true, point);
  }
}

void CGridBase::mouseReleaseEvent(QMouseEvent* event)
{
  QTableWidget::mouseReleaseEvent(event);
  const QPoint point = event->position().toPoint();
  const int col = ColumnAt(point);
  const int row = rowAt(point.y());
  if (!IsCell(col, row))
    return;
  if (event->button() == Qt::LeftButton) {
    OnLClicked(col, row, false, point);
  } else if (event->button() == Qt::RightButton) {
    OnRightClicked(col, row, false, point);
    if (m_bMenuEnabled)
      ShowMenu(col, row, GRID, viewport()->mapToGlobal(point));
  }
}

void CGridBase::mouseDoubleClickEvent(QMouseEvent* event)
{
  QTableWidget::mouseDoubleClickEvent(event);
  const QPoint point = event->position().toPoint();
  const int col = ColumnAt(point);
  const int row = rowAt(point.y());
  if (IsCell(col, row))
    OnDClicked(col, row, point);
}

void CGridBase::paintEvent(QPaintEvent* event)
{
  QTableWidget::paintEvent(event);
  if (rowCount() == 0 || columnCount() == 0)
    return;
  const QRect area = event->rect();
  const int firstRow = std::max(rowAt(area.top()), 0);
  const int lastRow = rowAt(area.bottom()) < 0 ? rowCount() - 1 : rowAt(area.bottom());
  const int firstCol = std::max(columnAt(area.left()), 0);
  const int lastCol = columnAt(area.right()) < 0 ? columnCount() - 1 : columnAt(area.right());
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::WindowText));
  for (int row = firstRow; row <= lastRow; ++row)
    for (int col = firstCol; col <= lastCol; ++col)
      PaintBorder(painter, col, row);
}

bool CGridBase::eventFilter(QObject* watched, QEvent* event)
{
  const auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (mouse && watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress
      && mouse->button() == Qt::LeftButton) {
    const int col = horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
    if (col >= 0)
      OnHeadingClicked(col, m_pHeading->RowAt(mouse->position().toPoint().y()), true);
  } else if (mouse && watched == verticalHeader()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const QPoint point = mouse->position().toPoint();
    const int row = verticalHeader()->logicalIndexAt(point);
    if (row >= 0)
      OnSideHeadingDoubleClicked(-1, row, point);
  }
  return QTableWidget::eventFilter(watched, event);
}

bool CGridBase::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
  // F2 opens a cell of a grid that takes typing as a typed key does.
  const bool typing = editTriggers() & AnyKeyPressed;
  if ((trigger == AnyKeyPressed || (trigger == EditKeyPressed && typing)) && state() != EditingState)
    return typing && TypeIntoCell(index, trigger, event);
  const bool editing = QTableWidget::edit(index, trigger, event);
  if (editing) {
    m_editIndex = index;
    m_pEditor = indexWidget(index);
    auto* lineEdit = qobject_cast<QLineEdit*>(m_pEditor.data());
    m_strOpenText = lineEdit ? lineEdit->text() : QString();
    if (lineEdit)
      connect(lineEdit, &QLineEdit::textEdited, this, &CGridBase::EditorTextEdited, Qt::UniqueConnection);
  }
  return editing;
}

void CGridBase::keyboardSearch(const QString& search)
{
  if (!(editTriggers() & AnyKeyPressed))
    QTableWidget::keyboardSearch(search);
}

// An editor still open (a dialog closed over a drop list) goes with the
// grid's children, after this destructor: its last events must not reach the
// delegate, which asks the grid.
CGridBase::~CGridBase()
{
  delete itemDelegate();
}

bool CGridBase::IsOpenEditor(const QWidget* editor) const
{
  return editor && editor == m_pEditor && m_editIndex.isValid() && indexWidget(m_editIndex) == editor;
}

// The dialog's handler of the edit may show a box or fill the grid anew,
// which can close and delete the editor: it is used only while it is still
// the open one.
void CGridBase::commitData(QWidget* editor)
{
  if (m_bFinishingEdit || !IsOpenEditor(editor))
    return;
  const int col = m_editIndex.column();
  const int row = m_editIndex.row();
  m_bFinishingEdit = true;
  bool commit = true;
  if (auto* list = qobject_cast<QComboBox*>(editor)) {
    // Qt commits a list however it closes (Tab, the focus leaving); only a
    // choice the user made, other than the cell's, is written and told.
    if (list->currentIndex() >= 0 && list->currentText() != m_editIndex.data().toString()) {
      QTableWidget::commitData(editor);
      OnCellTypeNotice(CELLTYPE_DROPLIST, col, row, CTM_DROPLIST_SELECTED);
    }
    commit = false;
  } else if (const QString text = static_cast<QLineEdit*>(editor)->text(); text == m_strOpenText) {
    // Left as it opened, the editor writes nothing, as Escape: its text is
    // the cell's as the mask shows it, or an empty mask's separators.
    OnEditFinished(col, row, QString(), true);
    commit = false;
  } else {
    commit = OnEditFinished(col, row, text, false);
  }
  m_bFinishingEdit = false;
  if (commit && IsOpenEditor(editor))
    QTableWidget::commitData(editor);
}

void CGridBase::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
  // An editor closed already (by a refresh of the grid) is not touched.
  if (m_bFinishingEdit || !IsOpenEditor(editor))
    return;
  const int col = m_editIndex.column();
  const int row = m_editIndex.row();
  const bool textEditor = qobject_cast<QLineEdit*>(editor) != nullptr;
  QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
  m_pEditor = nullptr;
  if (textEditor && hint == QAbstractItemDelegate::RevertModelCache) {
    OnEditFinished(col, row, QString(), true);
    return;
  }
  // A drop list goes on only by Tab, as from the cells around it.
  const bool tabbed = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
  const bool goesOn = textEditor || tabbed;
  // A choice made in a drop list, or a text editor left for another control
  // of the dialog, leaves the cell current: its edit is told now, as moving
  // on would tell it, so a click into the grid's empty space, the focus
  // going elsewhere or the dialog closing loses no change the cell shows.
  if ((!goesOn || hint == QAbstractItemDelegate::NoHint) && currentColumn() == col && currentRow() == row) {
    TellEdited(col, row);
    return;
  }
  if (!goesOn)
    return;
  int newCol = col;
  int newRow = row;
  if (hint == QAbstractItemDelegate::EditNextItem)
    ++newCol;
  else if (hint == QAbstractItemDelegate::EditPreviousItem)
    --newCol;
  else if (hint == QAbstractItemDelegate::SubmitModelCache)
    ++newRow;
  else
    return;
  // Tab from a drop list at the end of a line goes on to the next line's
  // first cell, as Tab in the grid does (Shift+Tab the other way): a list
  // ends a line of entries, which the keys go on typing in the next one.
  if (!textEditor && !IsCell(newCol, newRow)) {
    newRow += newCol < 0 ? -1 : 1;
    newCol = newCol < 0 ? columnCount() - 1 : 0;
  }
  // No cell to move on to (Enter in the last row, Tab in the last column of
  // a text): the cell stays current, and its edit is told now as well.
  if (!IsCell(newCol, newRow)) {
    TellEdited(col, row);
    return;
  }
  const bool goOn = OnEditMoving(col, row, newCol, newRow);
  setCurrentCell(newRow, newCol);
  if (goOn)
    StartEdit();
}

// A key typed into a cell starts editing where a double click does; the
// key is the editor's first input, over the cell's text (F2 gives none).
// A drop list the dialog did not open opens as a click opens it, and the
// key goes to its list once it shows (it opens queued), which goes to the
// first entry starting with it: only a pick writes.
bool CGridBase::TypeIntoCell(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
  if (!index.isValid() || !event || event->type() != QEvent::KeyPress)
    return false;
  const QRect cell = visualRect(index);
  OnDClicked(index.column(), index.row(), cell.center());
  if (state() != EditingState && CellTypeOf(index.column(), index.row()) == CELLTYPE_DROPLIST)
    edit(index, AllEditTriggers, nullptr);
  if (auto* list = qobject_cast<QComboBox*>(m_pEditor.data()); list && state() == EditingState) {
    if (trigger == AnyKeyPressed)
      QCoreApplication::postEvent(list->view(), static_cast<QKeyEvent*>(event)->clone());
    return true;
  }
  auto* editor = qobject_cast<QLineEdit*>(m_pEditor.data());
  if (state() != EditingState || !editor)
    return false;
  editor->selectAll();
  if (trigger == AnyKeyPressed)
    QCoreApplication::sendEvent(editor, event);
  return true;
}

// --- inside ---

QTableWidgetItem* CGridBase::CellItem(int col, int row)
{
  // Qt drops items outside the table without taking them.
  if (col < -1 || col >= columnCount() || row < -1 || row >= rowCount() || (col < 0 && row < 0))
    return nullptr;
  if (row < 0) {
    QTableWidgetItem* heading = horizontalHeaderItem(col);
    if (!heading) {
      heading = new QTableWidgetItem;
      heading->setBackground(kHeadingBack);
      heading->setForeground(kHeadingText);
      heading->setTextAlignment(Qt::AlignCenter);
      setHorizontalHeaderItem(col, heading);
    }
    return heading;
  }
  if (col < 0) {
    QTableWidgetItem* heading = verticalHeaderItem(row);
    if (!heading) {
      heading = new QTableWidgetItem;
      setVerticalHeaderItem(row, heading);
    }
    return heading;
  }
  QTableWidgetItem* cell = item(row, col);
  if (!cell) {
    cell = new QTableWidgetItem;
    setItem(row, col, cell);
  }
  return cell;
}

const QTableWidgetItem* CGridBase::FindItem(int col, int row) const
{
  if (row < 0)
    return horizontalHeaderItem(col);
  if (col < 0)
    return verticalHeaderItem(row);
  return item(row, col);
}

void CGridBase::PaintBorder(QPainter& painter, int col, int row) const
{
  const Qt::Edges edges = CellBorder(col, row);
  if (!edges)
    return;
  const QRect cell(columnViewportPosition(col), rowViewportPosition(row), columnWidth(col), rowHeight(row));
  if (edges & Qt::LeftEdge)
    painter.drawLine(cell.topLeft(), cell.bottomLeft());
  if (edges & Qt::TopEdge)
    painter.drawLine(cell.topLeft(), cell.topRight());
  if (edges & Qt::RightEdge)
    painter.drawLine(cell.topRight(), cell.bottomRight());
  if (edges & Qt::BottomEdge)
    painter.drawLine(cell.bottomLeft(), cell.bottomRight());
}

int CGridBase::CellTypeOf(int col, int row) const
{
  const QTableWidgetItem* cell = FindItem(col, row);
  return cell ? cell->data(kTypeRole).toInt() : CELLTYPE_NORMAL;
}

bool CGridBase::IsCell(int col, int row) const
{
  return col >= 0 && row >= 0 && col < columnCount() && row < rowCount();
}

int CGridBase::Notice(int code, int col, int row)
{
  NotifyRecord record;
  record.value[0] = col + 1;
  record.value[1] = row;
  record.value[7] = ControlId(this);
  return SendNotify(this, code, record);
}

void CGridBase::TellEdited(int col, int row)
{
  if (GetCellText(col, row) == m_strSavedText)
    return;
  Notice(NM_GRID_CELLEDITED, col, row);
  m_strSavedText = GetCellText(col, row);
}

void CGridBase::CurrentCellMoved(int row, int col, int oldRow, int oldCol)
{
  if (!IsCell(col, row))
    return;
  if (col != oldCol)
    OnColumnChanged(oldCol, col);
  if (row != oldRow)
    OnRowChanged(oldRow, row);
  OnCellChanged(oldCol, col, oldRow, row);
}

void CGridBase::ClickCellType(int col, int row, QPoint point)
{
  switch (CellTypeOf(col, row)) {
  case CELLTYPE_CHECKBOX:
    SetCellText(col, row, GetCellText(col, row) == u"1" ? QStringLiteral("0") : QStringLiteral("1"));
    OnCellTypeNotice(CELLTYPE_CHECKBOX, col, row, CTM_CHECKED);
    break;
  case CELLTYPE_SPIN: {
    const QRect spin = SpinRect(visualRect(model()->index(row, col)));
    if (spin.contains(point))
      OnCellTypeNotice(CELLTYPE_SPIN, col, row, point.y() < spin.center().y() ? CTM_SPIN_UP : CTM_SPIN_DOWN);
    break;
  }
  case CELLTYPE_DROPLIST: edit(model()->index(row, col), AllEditTriggers, nullptr); break;
  default: break;
  }
}

void CGridBase::ShowMenu(int col, int row, int section, QPoint globalPos)
{
  if (!OnMenuOpening(col, row, section) || m_menuItems.empty())
    return;
  QMenu menu(this);
  for (const auto& [id, text] : m_menuItems) {
    if (text.isEmpty())
      menu.addSeparator();
    else
      menu.addAction(text)->setData(id);
  }
  if (const QAction* chosen = menu.exec(globalPos))
    OnMenuCommand(col, row, section, chosen->data().toInt());
}

void CGridBase::SortRows(int col, bool ascending, int count)
{
  struct Row {
    QString key;
    QTableWidgetItem* heading;
    std::vector<QTableWidgetItem*> cells;
  };
  std::vector<Row> rows;
  for (int r = 0; r < count; ++r) {
    Row row{GetCellText(col, r), takeVerticalHeaderItem(r), {}};
    for (int c = 0; c < columnCount(); ++c)
      row.cells.push_back(takeItem(r, c));
    rows.push_back(std::move(row));
  }
  std::stable_sort(rows.begin(), rows.end(), [ascending](const Row& a, const Row& b) {
    return ascending ? a.key < b.key : b.key < a.key;
  });
  for (int r = 0; r < count; ++r) {
    if (rows[r].heading)
      setVerticalHeaderItem(r, rows[r].heading);
    for (int c = 0; c < columnCount(); ++c)
      if (rows[r].cells[c])
        setItem(r, c, rows[r].cells[c]);
  }
}

// --- fixed columns, cell images, raised borders ---

void CGridBase::SetFixedColumns(int count)
{
  m_nFixedCols = count;
  if (!m_pFixedView && count > 0) {
    m_pFixedView = new QTableView(this);
    m_pFixedView->setHorizontalHeader(new CGridHeading(m_pFixedView, m_pHeading));
    m_pFixedView->setModel(model());
    m_pFixedView->setSelectionModel(selectionModel());
    m_pFixedView->setItemDelegate(itemDelegate());
    m_pFixedView->setFont(font());
    m_pFixedView->setFocusPolicy(Qt::NoFocus);
    m_pFixedView->setFrameStyle(QFrame::NoFrame);
    m_pFixedView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pFixedView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pFixedView->setVerticalScrollMode(verticalScrollMode());
    m_pFixedView->verticalHeader()->hide();
    // The clicks go to the grid underneath, which finds the fixed column.
    m_pFixedView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pFixedView->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pFixedView->horizontalHeader()->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pFixedView->horizontalHeader()->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    setHorizontalScrollMode(ScrollPerPixel);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_pFixedView->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
      m_pFixedView->setColumnWidth(col, size);
      PlaceFixedView();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_pFixedView->setRowHeight(row, size); });
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { PlaceFixedView(); });
  }
  if (m_pFixedView)
    PlaceFixedView();
}

void CGridBase::PlaceFixedView()
{
  m_pFixedView->setVisible(m_nFixedCols > 0);
  // Narrow columns as narrow as underneath.
  m_pFixedView->horizontalHeader()->setMinimumSectionSize(horizontalHeader()->minimumSectionSize());
  int width = 0;
  for (int col = 0; col < columnCount(); ++col) {
    const bool fixed = col < m_nFixedCols && !isColumnHidden(col);
    m_pFixedView->setColumnHidden(col, !fixed);
    if (fixed) {
      m_pFixedView->setColumnWidth(col, columnWidth(col));
      width += columnWidth(col);
    }
  }
  m_pFixedView->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
  m_pFixedView->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
  m_pFixedView->horizontalHeader()->setVisible(horizontalHeader()->isVisible());
  m_pFixedView->horizontalHeader()->viewport()->update();
  const int left = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
  const int top = frameWidth();
  m_pFixedView->setGeometry(left, top, std::min(width, viewport()->width()),
                            viewport()->height() + (horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0));
  m_pFixedView->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

int CGridBase::ColumnAt(QPoint point) const
{
  if (m_pFixedView && m_pFixedView->isVisible() && point.x() >= 0 && point.x() < m_pFixedView->width()) {
    const int col = m_pFixedView->columnAt(point.x());
    if (col >= 0)
      return col;
  }
  return columnAt(point.x());
}

QModelIndex CGridBase::indexAt(const QPoint& point) const
{
  const int col = ColumnAt(point);
  const int row = rowAt(point.y());
  return col >= 0 && row >= 0 ? model()->index(row, col) : QModelIndex();
}

void CGridBase::resizeEvent(QResizeEvent* event)
{
  QTableWidget::resizeEvent(event);
  if (m_pFixedView)
    PlaceFixedView();
}

void CGridBase::SetCellImage(int col, int row, const QPixmap& image)
{
  if (QTableWidgetItem* cell = CellItem(col, row))
    cell->setData(Qt::DecorationRole, image.isNull() ? QVariant() : QVariant(image));
}

QPixmap CGridBase::CellImage(int col, int row) const
{
  const QTableWidgetItem* cell = FindItem(col, row);
  return cell ? cell->data(Qt::DecorationRole).value<QPixmap>() : QPixmap();
}

void CGridBase::SetCellRaised(int col, int row, bool raised)
{
  if (QTableWidgetItem* cell = CellItem(col, row))
    cell->setData(kRaisedRole, raised);
}

bool CGridBase::IsCellRaised(int col, int row) const
{
  const QTableWidgetItem* cell = FindItem(col, row);
  return cell && cell->data(kRaisedRole).toBool();
}

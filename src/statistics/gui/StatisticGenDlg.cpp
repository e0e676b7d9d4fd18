/*
 * Edits the stored definitions of statistics and runs them as a table or a chart. Choosing a list
 * row loads its definition into the controls; CollectDefinition reads the controls back and OnOK
 * hands them to the store, with m_bNew telling a new statistic from a changed one. ShowTable and
 * ShowChart start from the stored row of a name, not from the controls, so unsaved changes have no
 * effect on them. Both go through Calculate, which asks for period and groups and fills
 * m_definition and m_result; the result is cleared again after use.
 */
#include "statistics/gui/StatisticGenDlg.h"

#include "common/data/Database.h"
#include "common/format/TextUtil.h"
#include "common/gui/FilterDlg.h"
#include "common/gui/SeparatorStatic.h"
#include "common/gui/WaitCursor.h"
#include "platform/Journal.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/ProgramStarter.h"
#include "shell/ShellRegistry.h"
#include "statistics/gui/StatisticChartDlg.h"
#include "statistics/gui/StatisticDlg.h"
#include "statistics/StatisticOutput.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <tuple>

namespace {
constexpr int kTemplate = 1098;
const QString kNone = QStringLiteral("<keine>");
const QString kError = QStringLiteral("Fehler");
// The text of a ticked checkbox cell, written by ShowDefinition and compared in CollectDefinition.
const QString kTrue = QStringLiteral("1");

// The position in this list is the number stored for the choice, so Tag is 0 and Komplette Periode
// is 5. The same holds for the groups, markings, orientations, palettes and frames below:
// reordering a list or inserting in its middle would change the meaning of definitions already
// stored.
const QStringList kIntervals{QStringLiteral("Tag"),     QStringLiteral("Woche"), QStringLiteral("Monat"),
                             QStringLiteral("Quartal"), QStringLiteral("Jahr"),  QStringLiteral("Komplette Periode")};
const QStringList kGroups{QStringLiteral("Person"), QStringLiteral("Abteilung"), QStringLiteral("Mandant"),
                          QStringLiteral("alle Mitarbeiter")};
const QStringList kMarkings{QStringLiteral("<keine Markierung>"), QStringLiteral("Top X"),
                            QStringLiteral("Wertebereich")};
const QStringList kOrientations{QStringLiteral("Gruppenorientiert"), QStringLiteral("Periodenorientiert"),
                                QStringLiteral("Wertorientiert")};
const QStringList kPalettes{QStringLiteral("kein Palette"), QStringLiteral("Standardpalette"),
                            QStringLiteral("Erdfarben"),    QStringLiteral("Excel"),
                            QStringLiteral("Grautöne"),     QStringLiteral("Hell"),
                            QStringLiteral("Pastell"),      QStringLiteral("Halbtransparent")};
const QStringList kFrames{
  QStringLiteral("kein Rahmen"),          QStringLiteral("Abgehoben"),
  QStringLiteral("Erhöht"),               QStringLiteral("Abgesenkt"),
  QStringLiteral("Abgerundet"),           QStringLiteral("Abgerundet/Quadr. Boden"),
  QStringLiteral("Quadratisch"),          QStringLiteral("Innen abgerundet"),
  QStringLiteral("Abgerundet mit Schrauben"), QStringLiteral("Innen quadratisch"),
  QStringLiteral("Titel abgerundet"),     QStringLiteral("Titel abgerundet/Quadr. Boden"),
  QStringLiteral("Titel quadratisch"),    QStringLiteral("Titel innen abgerundet"),
  QStringLiteral("Titel abgerundet mit Schrauben"), QStringLiteral("Titel innen quadratisch"),
  QStringLiteral("Titel ohne rechte Seite"), QStringLiteral("Titel ohne linke Seite")};

// The list's colour mark of an orientation digit.
QColor OrientationColor(int orientation)
{
  switch (orientation) {
  case 1:
    return QColor(0, 255, 0);
  case 2:
    return QColor(0, 0, 255);
  default:
    return QColor(255, 0, 0);
  }
}

// Colours are stored as red, green, blue; automatic is stored as white.
std::array<int, 3> StoredRgb(int color)
{
  if (color < 0)
    return {255, 255, 255};
  // Red sits in the lowest byte: 0x006400 gives {0, 100, 0}.
  return {color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff};
}

// The way back from StoredRgb: {0, 100, 0} gives 100 << 8 = 0x6400. Each part must lie in 0 to
// 255, or its bits would run into the next colour.
int ColorOfRgb(const std::array<int, 3>& rgb) { return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16); }

// Shows 0 as an empty edit, which ReadLocationValue reads as 0 again.
QString ValueText(int value) { return value == 0 ? QString() : QString::number(value); }

// An empty edit is 0; anything but a whole number within the five places is refused.
bool ReadLocationValue(const QLineEdit& edit, int& value)
{
  const QString text = edit.text().trimmed();
  bool ok = true;
  // toInt gives 0 and clears ok for letters as well as for a number too large for int, so the
  // range test alone would let such input pass as 0. value is written even when the input is
  // refused.
  value = text.isEmpty() ? 0 : text.toInt(&ok);
  return ok && value >= kLocationValueMin && value <= kLocationValueMax;
}

// The label has no parent yet; the layout it is added to sees to that.
QLabel* Label(const char* text) { return new QLabel(QString::fromUtf8(text)); }
} // namespace

CStatisticGenDlg::CStatisticGenDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
    , m_store(CReportDefStore::OfTable(QStringLiteral("Statistic")))
{
  setWindowTitle(QStringLiteral("Statistikgenerator"));
  BuildControls();
  MapCommand(IDC_SG_ADD, BN_CLICKED, [this] { OnNew(); });
  MapCommand(IDC_SG_COPY, BN_CLICKED, [this] { OnCopy(); });
  MapCommand(IDC_SG_DELETE, BN_CLICKED, [this] { OnDelete(); });
  MapCommand(IDC_SG_TABLE, BN_CLICKED, [this] { ShowTable(SelectedName()); });
  MapCommand(IDC_SG_CHART, BN_CLICKED, [this] { ShowChart(SelectedName(), QString(), QString(), 0, QString(), QString()); });
}

void CStatisticGenDlg::BuildControls()
{
  auto* layout = new QGridLayout(this);
  layout->addWidget(AddControl(IDC_SG_LIST, &m_list), 0, 0, 3, 1);
  auto* head = new QGridLayout;
  head->addWidget(Label("Bezeichner:"), 0, 0);
  head->addWidget(AddControl(IDC_SG_NAME, &m_name), 0, 1);
  head->addWidget(Label("Überschrift :"), 1, 0);
  head->addWidget(AddControl(IDC_SG_HEADER, &m_header), 1, 1);
  m_name.setMaxLength(28);  // Name holds 30 with its two-character prefix
  m_header.setMaxLength(50);
  auto* pages = new QHBoxLayout;
  pages->addWidget(BuildSettings());
  auto* line = AddControl(1279, new CSeparatorStatic);
  line->SetVertical(true);
  line->SetColors(QColor(0, 100, 0), QColor(0, 150, 0));
  pages->addWidget(line);
  pages->addWidget(BuildChartSettings());
  head->addLayout(pages, 2, 0, 1, 2);
  layout->addLayout(head, 0, 1);
  auto* fieldsBox = new QGroupBox(QStringLiteral("Ausgabe je Intervall"));
  auto* fieldsLayout = new QVBoxLayout(fieldsBox);
  fieldsLayout->addWidget(AddControl(IDC_SG_FIELDS, &m_fields));
  layout->addWidget(fieldsBox, 1, 1);
  layout->addWidget(BuildButtons(), 2, 1);

  // Stored and loaded only; the user does not see them.
  const std::pair<int, QLineEdit*> hidden[] = {
    {IDC_SG_ROW1, &m_row1}, {IDC_SG_ROW2, &m_row2}, {IDC_SG_FILTER1, &m_filter1}, {IDC_SG_FILTER2, &m_filter2}};
  for (const auto& [id, edit] : hidden) {
    AddControl(id, edit);
    // No layout takes these edits in, so the dialog is made their parent here.
    edit->setParent(this);
    edit->hide();
  }
  m_row1.setMaxLength(10);
  m_row2.setMaxLength(10);
  m_filter1.setMaxLength(30);
  m_filter2.setMaxLength(30);
  m_internal.setText(QStringLiteral("Intern"));
  AddControl(IDC_SG_INTERNAL, &m_internal);
  m_internal.setParent(this);
  m_internal.hide();
}

QWidget* CStatisticGenDlg::BuildSettings()
{
  // The box gets its parent when BuildControls puts it into a layout. The controls in it are
  // members of the dialog: they are destroyed before the base class deletes its child widgets, and
  // each leaves its parent as it goes, so none is deleted twice.
  auto* box = new QWidget;
  auto* grid = new QGridLayout(box);
  m_portrait.setText(QStringLiteral("Hochformat"));
  m_landscape.setText(QStringLiteral("Querformat"));
  // A button group is exclusive by default, so checking one button clears the other;
  // ShowDefinition and OnNew rely on this and check just one of a pair. Page format and
  // highest/lowest sit in the same box and need a group each, so that a choice in one pair leaves
  // the other alone.
  auto* pageGroup = new QButtonGroup(box);
  pageGroup->addButton(&m_portrait);
  pageGroup->addButton(&m_landscape);
  grid->addWidget(AddControl(IDC_SG_PORTRAIT, &m_portrait), 0, 0);
  grid->addWidget(AddControl(IDC_SG_LANDSCAPE, &m_landscape), 0, 1);
  grid->addWidget(Label("Intervall:"), 1, 0);
  m_interval.addItems(kIntervals);
  grid->addWidget(AddControl(IDC_SG_INTERVAL, &m_interval), 1, 1);
  grid->addWidget(Label("Gruppe:"), 2, 0);
  m_group.addItems(kGroups);
  grid->addWidget(AddControl(IDC_SG_GROUP, &m_group), 2, 1);
  m_groupTotal.setText(QStringLiteral("Summe pro Periode"));
  m_intervalTotal.setText(QStringLiteral("Gesamt pro Gruppe"));
  grid->addWidget(AddControl(IDC_SG_GROUP_TOTAL, &m_groupTotal), 3, 0, 1, 2);
  grid->addWidget(AddControl(IDC_SG_INTERVAL_TOTAL, &m_intervalTotal), 4, 0, 1, 2);
  auto* separator = AddControl(1285, new CSeparatorStatic(QStringLiteral("Wertmarkierung")));
  separator->SetColors(QColor(0, 100, 0), QColor(0, 150, 0));
  grid->addWidget(separator, 5, 0, 1, 2);
  m_marking.addItems(kMarkings);
  grid->addWidget(AddControl(IDC_SG_MARKING, &m_marking), 6, 0, 1, 2);
  m_highest.setText(QStringLiteral("höchste Werte"));
  m_lowest.setText(QStringLiteral("niedrigste Werte"));
  auto* markGroup = new QButtonGroup(box);
  markGroup->addButton(&m_highest);
  markGroup->addButton(&m_lowest);
  grid->addWidget(AddControl(IDC_SG_HIGHEST, &m_highest), 7, 0);
  grid->addWidget(AddControl(IDC_SG_LOWEST, &m_lowest), 7, 1);
  grid->addWidget(Label("Wert 1:"), 8, 0);
  grid->addWidget(AddControl(IDC_SG_VALUE1, &m_value1), 8, 1);
  grid->addWidget(Label("Wert 2:"), 9, 0);
  grid->addWidget(AddControl(IDC_SG_VALUE2, &m_value2), 9, 1);
  return box;
}

QWidget* CStatisticGenDlg::BuildChartSettings()
{
  auto* box = new QWidget;
  auto* grid = new QGridLayout(box);
  auto* separator = AddControl(1276, new CSeparatorStatic(QStringLiteral("Grafik")));
  separator->SetColors(QColor(0, 100, 0), QColor(0, 150, 0));
  grid->addWidget(separator, 0, 0, 1, 3);
  m_threeD.setText(QStringLiteral("3D"));
  m_clustered.setText(QStringLiteral("Clustered"));
  m_valueLabels.setText(QStringLiteral("Werteangaben"));
  grid->addWidget(AddControl(IDC_SG_3D, &m_threeD), 1, 0);
  grid->addWidget(AddControl(IDC_SG_CLUSTERED, &m_clustered), 1, 1);
  grid->addWidget(AddControl(IDC_SG_VALUE_LABELS, &m_valueLabels), 1, 2);
  m_orientation.addItems(kOrientations);
  grid->addWidget(AddControl(IDC_SG_ORIENTATION, &m_orientation), 2, 0, 1, 3);
  m_palette.addItems(kPalettes);
  grid->addWidget(AddControl(IDC_SG_PALETTE, &m_palette), 3, 0, 1, 3);
  grid->addWidget(Label("Rahmen"), 4, 0);
  m_frame.addItems(kFrames);
  grid->addWidget(AddControl(IDC_SG_FRAME, &m_frame), 4, 1, 1, 2);
  auto* lower = AddControl(1278, new CSeparatorStatic);
  lower->SetColors(QColor(0, 100, 0), QColor(0, 150, 0));
  grid->addWidget(lower, 5, 0, 1, 3);
  const std::tuple<const char*, int, CColorButton*> colors[] = {
    {"Farbe:", IDC_SG_FRAME_COLOR, &m_frameColor},
    {"Außen:", IDC_SG_OUTER_COLOR, &m_outerColor},
    {"Innen:", IDC_SG_INNER_COLOR, &m_innerColor}};
  // The three colours take rows 6 to 8, which leaves row 9 for the axis title after the loop.
  int row = 6;
  for (const auto& [text, id, button] : colors) {
    grid->addWidget(Label(text), row, 0);
    grid->addWidget(AddControl(id, button), row++, 1, 1, 2);
  }
  grid->addWidget(Label("y-Achse:"), row, 0);
  grid->addWidget(AddControl(IDC_SG_AXIS, &m_axis), row, 1, 1, 2);
  m_axis.setMaxLength(kAxisTitleLength);
  return box;
}

QWidget* CStatisticGenDlg::BuildButtons()
{
  auto* box = new QWidget;
  auto* buttons = new QHBoxLayout(box);
  const std::tuple<int, QPushButton*, const char*> list[] = {
    {IDOK, &m_ok, "&Übernehmen"},           {IDC_SG_ADD, &m_add, "&Hinzufügen"}, {IDC_SG_COPY, &m_copy, "Kopieren"},
    {IDC_SG_DELETE, &m_delete, "&Löschen"}, {IDC_SG_TABLE, &m_table, "Tabelle"}, {IDC_SG_CHART, &m_chart, "Grafik"},
    {IDCANCEL, &m_cancel, "&Abbrechen"}};
  for (const auto& [id, button, text] : list) {
    button->setText(QString::fromUtf8(text));
    buttons->addWidget(AddControl(id, button));
  }
  return box;
}

// The order matters: SetUpGrids reads the field catalog and makes the rows that loading writes to,
// and FillList provides the rows to select from. The group is preset before the selection, so that
// a loaded definition can replace it.
void CStatisticGenDlg::OnInitDialog()
{
  SetUpGrids();
  FillList();
  m_group.setCurrentIndex(0);
  SelectListRow(0);
}

void CStatisticGenDlg::SetUpGrids()
{
  m_list.SetColCount(2);
  m_list.SetCellText(1, -1, QStringLiteral("Statistiken"));
  m_list.SetLayoutColumnWidth(0, 10);
  m_list.SetLayoutColumnWidth(1, 165);
  m_list.setMinimumWidth(195);
  // The hidden row heading holds the stored name, the key by which SelectedName finds the
  // statistic; the visible column shows the display name only.
  m_list.verticalHeader()->hide();
  m_list.verticalHeader()->setDefaultSectionSize(18);
  m_list.setEditTriggers(QAbstractItemView::NoEditTriggers);

  m_catalog.clear();
  Snapshot rows;
  // If the query fails the catalog stays empty, and the field lists then offer only the entry for
  // no field.
  if (theDatabase.Query(QStringLiteral("SELECT Code, Fieldname FROM listflds ORDER BY Fieldname"), rows))
    for (const auto& row : rows.rows)
      m_catalog.push_back({LeadingInt(row[0].value_or(QString())), row[1].value_or(QString()).trimmed()});
  m_fields.SetColCount(6);
  const std::pair<const char*, int> columns[] = {{"Feld", 180},      {"Formel", 120}, {"Format", 80},
                                                 {"Bezeichner", 140}, {"Grafik", 30},  {"Typ", 90}};
  for (int col = 0; col < 6; ++col) {
    m_fields.SetCellText(col, -1, QString::fromUtf8(columns[col].first));
    m_fields.SetLayoutColumnWidth(col, columns[col].second);
  }
  m_fields.verticalHeader()->setDefaultSectionSize(18);
  m_fields.verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_fields.setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  m_fields.setMinimumSize(680, 220);
  // Starting from no rows lets each one pass through AddEmptyRow, which also sets its number and
  // cell types.
  m_fields.setRowCount(0);
  for (int row = 0; row < kFieldRows; ++row)
    AddEmptyRow();
  m_fields.EnableMenu(true);
  m_fields.EmptyMenu();
  m_fields.AddMenuItem(IDM_SG_INSERT_ROW, QStringLiteral("Zeile einfügen"));
  m_fields.AddMenuItem(IDM_SG_DELETE_ROW, QStringLiteral("Zeile löschen"));
}

void CStatisticGenDlg::AddEmptyRow()
{
  const int row = m_fields.rowCount();
  m_fields.setRowCount(row + 1);
  SetUpFieldRow(row);
}

// Gives a row its number, its two drop lists and its checkbox. A row made by setRowCount alone
// would lack them, so new rows have to come through AddEmptyRow.
void CStatisticGenDlg::SetUpFieldRow(int row)
{
  // The choices of a drop list are passed as one text with a line for each: fields A and B give
  // "<keine>", "A" and "B". Choosing the first is saved as code 0, as FieldCode returns 0 for a
  // name the catalog lacks.
  QString fields = kNone + QLatin1Char('\n');
  for (const CatalogField& field : m_catalog)
    fields += field.name + QLatin1Char('\n');
  QString types;
  for (const QString& name : ChartTypeNames())
    types += name + QLatin1Char('\n');
  m_fields.SetCellText(-1, row, QString::number(row + 1));
  m_fields.SetCellType(ColField, row, CGridBase::CELLTYPE_DROPLIST, fields);
  m_fields.SetCellType(ColChart, row, CGridBase::CELLTYPE_CHECKBOX);
  m_fields.SetCellType(ColType, row, CGridBase::CELLTYPE_DROPLIST, types);
}

void CStatisticGenDlg::FillList()
{
  m_list.setRowCount(0);
  Snapshot rows;
  // The list was emptied before this, so a missing table or a failed query leaves it empty rather
  // than out of date.
  if (!theDatabase.DescribeTable(QStringLiteral("statistic"))
      || !theDatabase.Query(QStringLiteral("SELECT Name, SepLines, Location FROM statistic ORDER BY Name"), rows))
    return;
  for (const auto& row : rows.rows) {
    if (LeadingInt(row[1].value_or(QString())) != 0)
      continue;  // internal statistics stay out of the list
    const int line = m_list.rowCount();
    m_list.setRowCount(line + 1);
    SetListRow(line, row[0].value_or(QString()), ParseLocation(row[2].value_or(QString())).orientation);
  }
}

void CStatisticGenDlg::SetListRow(int row, const QString& storedName, int orientation)
{
  m_list.SetCellText(-1, row, storedName);
  m_list.SetCellText(1, row, StatisticDisplayName(storedName));
  // The empty text gives the cell an item; item returns null for a cell that was never set, and
  // the next line dereferences it.
  m_list.SetCellText(0, row, QString());
  m_list.item(row, 0)->setBackground(OrientationColor(orientation));
}

// An empty text means that no row is chosen, and the callers test for it.
QString CStatisticGenDlg::SelectedName() const
{
  const int row = m_list.currentRow();
  return row >= 0 && row < m_list.rowCount() ? m_list.GetCellText(-1, row) : QString();
}

void CStatisticGenDlg::SelectListRow(int row)
{
  // Selecting the row that is already current would send no notice, so the statistic is then
  // loaded directly. The same branch serves a row outside the list, such as 0 in an empty list:
  // the fields are cleared and saving is switched off.
  if (row >= 0 && row < m_list.rowCount() && m_list.currentRow() != row)
    m_list.setCurrentCell(row, 1);  // the notice of the row change loads it
  else
    LoadStatistic();
}

// An empty result means the catalog has no such code; ShowDefinition leaves out the slot then.
QString CStatisticGenDlg::FieldName(int code) const
{
  for (const CatalogField& field : m_catalog)
    if (field.code == code)
      return field.name;
  return QString();
}

// Returns 0 for an empty cell, for "<keine>" and for any other name not in the catalog. If a name
// occurs twice, the first entry decides.
int CStatisticGenDlg::FieldCode(const QString& name) const
{
  for (const CatalogField& field : m_catalog)
    if (field.name == name)
      return field.code;
  return 0;
}

// Empties the texts and leaves row numbers and cell types in place. The loop needs the column
// constants to run from ColField to ColType without a gap, as do the loops in MoveRows.
void CStatisticGenDlg::ClearFields()
{
  for (int row = 0; row < m_fields.rowCount(); ++row)
    for (int col = ColField; col <= ColType; ++col)
      m_fields.SetCellText(col, row, QString());
}

void CStatisticGenDlg::LoadStatistic()
{
  ClearFields();
  // Drops the rows that inserting has added. This never has to add any, since deleting a row in
  // MoveRows keeps the row count.
  m_fields.setRowCount(kFieldRows);
  const QString name = SelectedName();
  const auto row = name.isEmpty() ? std::nullopt : m_store.Read(name);
  if (row)
    ShowDefinition(ReadStatisticDefinition(*row));
  // Loading ends a new statistic that was begun but not saved, so the next save changes the
  // selected one.
  m_bNew = false;
  OfferSave();
}

// "Übernehmen" is the dialog's OK button, which Enter presses: with no
// statistic chosen and none begun there is nothing to save, so it stays
// off, and Enter in an edit does nothing.
void CStatisticGenDlg::OfferSave()
{
  // Depends on m_bNew and on the list's selection, so it has to be called again whenever either
  // changes; LoadStatistic, OnNew and OnCopy do so.
  m_ok.setEnabled(m_bNew || !SelectedName().isEmpty());
}

void CStatisticGenDlg::ShowDefinition(const StatisticDefinition& d)
{
  // The edit shows the name without its stored prefix; CollectDefinition builds the stored name
  // anew from this text and the orientation.
  m_name.setText(CutTrailingBlanks(StatisticDisplayName(d.storedName)));
  m_header.setText(CutTrailingBlanks(d.header));
  m_filter1.setText(CutTrailingBlanks(d.filter1));
  m_filter2.setText(CutTrailingBlanks(d.filter2));
  m_row1.setText(CutTrailingBlanks(d.row1));
  m_row2.setText(CutTrailingBlanks(d.row2));
  m_groupTotal.setChecked(d.groupTotal);
  m_intervalTotal.setChecked(d.intervalTotal);
  (d.pageFormat == 1 ? m_landscape : m_portrait).setChecked(true);
  (d.markLowest == 1 ? m_lowest : m_highest).setChecked(true);
  m_marking.setCurrentIndex(d.markMode);
  const StatisticLocation& l = d.location;
  m_value1.setText(ValueText(l.value1));
  m_value2.setText(ValueText(l.value2));
  m_threeD.setChecked(l.threeD);
  m_clustered.setChecked(l.clustered);
  m_valueLabels.setChecked(l.valueLabels);
  m_orientation.setCurrentIndex(l.orientation);
  m_frame.setCurrentIndex(l.frameStyle);
  m_palette.setCurrentIndex(l.palette);
  m_frameColor.SetColor(ColorOfRgb(l.frameColor));
  m_outerColor.SetColor(ColorOfRgb(l.outerColor));
  m_innerColor.SetColor(ColorOfRgb(l.innerColor));
  m_axis.setText(l.axisTitle);
  m_group.setCurrentIndex(d.groupKind);
  m_interval.setCurrentIndex(d.intervalKind);
  // The number itself is kept because the checkbox knows only on and off. CollectDefinition writes
  // this member back, so a stored 2 stays 2 instead of becoming 1.
  m_nInternal = d.internal;
  m_internal.setChecked(d.internal != 0);
  // Slot i of the definition is row i of the grid, here and in CollectDefinition, so a slot left
  // out shows as a gap and the later ones do not move up.
  for (int i = 0; i < kStatisticSlots; ++i) {
    const StatisticColumn& column = d.columns[i];
    const QString field = FieldName(column.code);
    if (field.isEmpty())
      continue;  // a code the catalog lacks leaves the row empty
    m_fields.SetCellText(ColField, i, field);
    m_fields.SetCellText(ColFormula, i, column.formula);
    m_fields.SetCellText(ColFormat, i, column.format);
    m_fields.SetCellText(ColHeader, i, column.header);
    m_fields.SetCellText(ColChart, i, column.chart ? kTrue : QStringLiteral("0"));
    m_fields.SetCellText(ColType, i, ChartTypeName(LeadingInt(column.chartType)));
  }
}

// A row counts as used when its field is neither blank nor "<keine>". The first used row with a
// blank title stops the save with a message; rows without a field may have any title.
bool CStatisticGenDlg::CheckColumnTitles()
{
  for (int row = 0; row < m_fields.rowCount(); ++row) {
    const QString field = m_fields.GetCellText(ColField, row);
    if (field != kNone && !field.trimmed().isEmpty() && m_fields.GetCellText(ColHeader, row).trimmed().isEmpty()) {
      ShowMessage(QStringLiteral("Bitte definieren Sie für alle ausgewählten Felder\neinen Spaltenbezeichner."),
                  MB_OK | MB_ICONSTOP, kError);
      return false;
    }
  }
  return true;
}

// Fills d from the controls. On the first input it refuses it shows a message and returns false; d
// may be partly filled by then, so the caller must not use it.
bool CStatisticGenDlg::CollectDefinition(StatisticDefinition& d)
{
  const QString name = m_name.text().trimmed();
  if (name.isEmpty()) {
    ShowMessage(QStringLiteral("Bitte geben Sie einen Bezeichner ein."), MB_OK | MB_ICONSTOP, kError);
    return false;
  }
  // Nothing chosen would store -1, which no computation knows.
  if (m_interval.currentIndex() < 0 || m_group.currentIndex() < 0) {
    ShowMessage(QStringLiteral("Bitte wählen Sie ein Intervall und eine Gruppe."), MB_OK | MB_ICONSTOP, kError);
    return false;
  }
  StatisticLocation& l = d.location;
  // Value 2 is not read when value 1 is refused, so the user sees one message for both.
  if (!ReadLocationValue(m_value1, l.value1) || !ReadLocationValue(m_value2, l.value2)) {
    ShowMessage(QStringLiteral("Wert 1 und Wert 2 müssen ganze Zahlen von %1 bis %2 sein.")
                    .arg(kLocationValueMin)
                    .arg(kLocationValueMax),
                MB_OK | MB_ICONSTOP, kError);
    return false;
  }
  l.threeD = m_threeD.isChecked();
  l.clustered = m_clustered.isChecked();
  l.valueLabels = m_valueLabels.isChecked();
  // A combo box with no choice gives -1, which happens after loading a stored number beyond its
  // list. It is saved as 0 here, as it is for frame, palette and marking; interval and group need
  // no such step because -1 was refused above.
  l.orientation = std::max(0, m_orientation.currentIndex());
  l.frameStyle = std::max(0, m_frame.currentIndex());
  l.palette = std::max(0, m_palette.currentIndex());
  l.frameColor = StoredRgb(m_frameColor.GetColor());
  l.outerColor = StoredRgb(m_outerColor.GetColor());
  l.innerColor = StoredRgb(m_innerColor.GetColor());
  l.axisTitle = m_axis.text().left(kAxisTitleLength);
  // The orientation goes into the stored name, so the location must be filled before this line.
  // Changing only the orientation can therefore change the key, which is why OnOK also passes the
  // old name to the store.
  d.storedName = StoredStatisticName(l.orientation, name);
  d.header = m_header.text();
  d.markMode = std::max(0, m_marking.currentIndex());
  d.markLowest = m_lowest.isChecked() ? 1 : 0;
  d.groupTotal = m_groupTotal.isChecked();
  d.intervalTotal = m_intervalTotal.isChecked();
  d.pageFormat = m_landscape.isChecked() ? 1 : 0;
  d.groupKind = m_group.currentIndex();
  d.intervalKind = m_interval.currentIndex();
  d.internal = m_nInternal;
  d.filter1 = m_filter1.text();
  d.filter2 = m_filter2.text();
  d.row1 = m_row1.text();
  d.row2 = m_row2.text();
  for (int i = 0; i < kStatisticSlots; ++i) {
    StatisticColumn& column = d.columns[i];
    column.code = FieldCode(m_fields.GetCellText(ColField, i));
    // Formula and format are cut to their stored lengths here, after the user has typed them into
    // the grid.
    column.formula = m_fields.GetCellText(ColFormula, i).left(kStatisticFormulaLength);
    column.format = m_fields.GetCellText(ColFormat, i).left(kStatisticFormatLength);
    column.header = m_fields.GetCellText(ColHeader, i);
    column.chart = m_fields.GetCellText(ColChart, i) == kTrue;
    // Padded to two places: 3 becomes " 3" and 12 stays "12". ShowDefinition turns the text back
    // into a number.
    column.chartType = QString::asprintf("%2d", ChartTypeCode(m_fields.GetCellText(ColType, i)));
  }
  return true;
}

void CStatisticGenDlg::OnOK()
{
  StatisticDefinition definition;
  if (!CheckColumnTitles() || !CollectDefinition(definition))
    return;
  // An empty old name marks a new statistic for the store; otherwise it names the row to be
  // replaced.
  const QString oldName = m_bNew ? QString() : SelectedName();
  // OfferSave keeps the button off in this state. The test makes sure that an empty old name
  // reaches the store only for a new statistic.
  if (!m_bNew && oldName.isEmpty()) {
    ShowMessage(QStringLiteral("Bitte wählen Sie eine Statistik oder legen Sie eine neue an."), MB_OK | MB_ICONSTOP,
                kError);
    return;
  }
  const QString displayName = StatisticDisplayName(definition.storedName);
  switch (m_store.Save(oldName, StatisticRowValues(definition))) {
  case CReportDefStore::SaveResult::Saved: {
    int row = m_list.currentRow();
    // While a new statistic is edited the list still points at the one selected before, so its row
    // must not be overwritten; the new one gets a row at the end. A changed statistic keeps its
    // row and only has its name and colour set again.
    if (m_bNew || row < 0) {
      row = m_list.rowCount();
      m_list.setRowCount(row + 1);
    }
    SetListRow(row, definition.storedName, definition.location.orientation);
    m_bNew = false;
    // Loads the row from the store again, so the controls show what was saved, including texts
    // that were cut.
    SelectListRow(row);
    return;
  }
  // In this and the following cases the controls and m_bNew stay as they are, so the user can
  // correct the input and save again.
  case CReportDefStore::SaveResult::NameTaken:
    ShowMessage(QStringLiteral("Eine Statistik mit dem Namen \"%1\" gibt es bereits.").arg(displayName),
                MB_OK | MB_ICONSTOP, kError);
    return;
  case CReportDefStore::SaveResult::RowGone:
    ShowMessage(QStringLiteral("Die Statistik \"%1\" gibt es nicht mehr; sie wurde nicht gespeichert.")
                    .arg(StatisticDisplayName(oldName)),
                MB_OK | MB_ICONSTOP, kError);
    return;
  case CReportDefStore::SaveResult::Failed:
    ShowMessage(QStringLiteral("Die Statistik konnte nicht gespeichert werden."), MB_OK | MB_ICONSTOP, kError);
    return;
  }
}

// Only the controls are reset; nothing is stored before OnOK. Interval, group and colours keep
// their settings, and the list keeps its selection, so table and chart still run the statistic
// selected there.
void CStatisticGenDlg::OnNew()
{
  for (QLineEdit* edit : {&m_name, &m_header, &m_value1, &m_value2, &m_axis})
    edit->clear();
  m_portrait.setChecked(true);
  m_highest.setChecked(true);
  for (QCheckBox* check : {&m_groupTotal, &m_intervalTotal, &m_threeD, &m_clustered, &m_valueLabels, &m_internal})
    check->setChecked(false);
  // Reset together with its checkbox, because this number and not the checkbox is what gets saved.
  m_nInternal = 0;
  for (QComboBox* combo : {&m_marking, &m_palette, &m_frame, &m_orientation})
    combo->setCurrentIndex(0);
  ClearFields();
  m_bNew = true;
  OfferSave();
}

// The copy is whatever the controls hold at this moment, unsaved changes included. Only the name
// is cleared, and CollectDefinition insists on a new one.
void CStatisticGenDlg::OnCopy()
{
  m_name.clear();
  m_bNew = true;
  OfferSave();
}

void CStatisticGenDlg::OnDelete()
{
  const QString name = SelectedName();
  if (name.isEmpty()
      || ShowMessage(QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO | MB_ICONQUESTION,
                     QStringLiteral("Löschen"))
             != IDYES)
    return;
  if (!m_store.Remove(name)) {
    ShowMessage(QStringLiteral("Die Statistik konnte nicht gelöscht werden."), MB_OK | MB_ICONSTOP, kError);
    return;
  }
  // The list row goes only after the store has removed its own. The first remaining row is then
  // loaded; if none is left, SelectListRow clears the fields and switches saving off.
  m_list.removeRow(m_list.currentRow());
  SelectListRow(0);
}

void CStatisticGenDlg::MoveRows(int row, bool insert)
{
  // The row is -1 when no cell is current; nothing moves then.
  if (row < 0 || row >= m_fields.rowCount())
    return;
  if (insert) {
    AddEmptyRow();
    // Runs from the bottom up, so that each row is copied before it is overwritten. Inserting at
    // row 2 of 5 adds row 5, which takes the texts of 4, then 4 those of 3 and 3 those of 2; row 2
    // is emptied last. Running downwards would spread row 2 over all rows below it.
    for (int r = m_fields.rowCount() - 1; r > row; --r)
      for (int col = ColField; col <= ColType; ++col)
        m_fields.SetCellText(col, r, m_fields.GetCellText(col, r - 1));
    for (int col = ColField; col <= ColType; ++col)
      m_fields.SetCellText(col, row, QString());
    return;
  }
  // Runs from the top down for the same reason: each row takes the texts of the one below. The
  // last row is then emptied instead of removed, so the grid never has fewer than kFieldRows rows.
  for (int r = row; r < m_fields.rowCount() - 1; ++r)
    for (int col = ColField; col <= ColType; ++col)
      m_fields.SetCellText(col, r, m_fields.GetCellText(col, r + 1));
  for (int col = ColField; col <= ColType; ++col)
    m_fields.SetCellText(col, m_fields.rowCount() - 1, QString());
}

int CStatisticGenDlg::OnNotify(int code, NotifyRecord& record)
{
  // The record counts columns one higher than the column constants do.
  const int col = record.value[0] - 1;
  // Sent when another row becomes current, by a click as well as by setCurrentCell in
  // SelectListRow. Other notices of the list go to the base class.
  if (record.idFrom == IDC_SG_LIST && code == NM_GRID_ROWCHANGED) {
    LoadStatistic();
    return 1;
  }
  if (record.idFrom != IDC_SG_FIELDS)
    return CAppDialog::OnNotify(code, record);
  // A menu command other than inserting is taken as deleting, so a third menu entry would need a
  // case of its own. A double click opens the editor only in the three text columns; the others
  // have drop lists or a checkbox.
  if (code == NM_GRID_MENUCOMMAND)
    MoveRows(m_fields.currentRow(), record.code == IDM_SG_INSERT_ROW);
  else if (code == NM_GRID_DCLICKED && (col == ColFormula || col == ColFormat || col == ColHeader))
    m_fields.StartEdit();
  return 1;
}

// Reads the stored definition, lets the user choose period and groups, and computes. On false
// m_result is empty, whether the user cancelled, the choice was not usable or the results could
// not be read. On true it is filled, and the caller clears it after use.
bool CStatisticGenDlg::Calculate(const QString& name, const QString& from, const QString& to, int filterGroup)
{
  ClearResult();
  // Reset first, so that a name without a stored row does not run with the definition of the call
  // before.
  m_definition = StatisticDefinition();
  if (const auto row = CReportDefStore::OfTable(QStringLiteral("Statistic")).Read(name))
    m_definition = ReadStatisticDefinition(*row);
  const int kind = EffectiveGroupKind(m_definition.groupKind);
  // Kinds 0 to 2 are passed on as the kind of entry to choose. Kind 3 asks for kind 0 instead, and
  // it alone passes filterGroup on. The fifth argument is 1 when the caller gave a start date and
  // 0 otherwise.
  CFilterDlg filter(from, to, kind <= 2 ? kind : 0, kind == 3 ? filterGroup : 0, from.isEmpty() ? 0 : 1, this);
  if (filter.DoModal() != IDOK)
    return false;
  QStringList persons;
  for (const PersonEntry& entry : filter.CheckedPersons()) {
    // With kind 3 the checked entries do not become rows of their own; they go to ComputeStatistic
    // as a separate list. Otherwise each entry adds one key and one name, which must stay in step
    // because they belong together by position.
    if (kind == 3) {
      persons << entry.fileNr;
      continue;
    }
    m_result.groupKeys << entry.fileNr;
    m_result.groupNames << entry.name;
  }
  const QString first = filter.m_strFrom;
  const QString last = filter.m_strTo;
  // The dates are compared as text, so this needs a format whose text order is also the order of
  // time. An unusable choice ends without a message. Kind 3 is not refused here for having no
  // group keys, since it never collects any.
  if ((kind != 3 && m_result.groupKeys.isEmpty()) || first.isEmpty() || last.isEmpty() || first > last) {
    ClearResult();
    return false;
  }
  WaitCursor wait;
  if (!ComputeStatistic(m_definition, first, last, persons, m_result)) {
    ClearResult();
    ShowMessage(QStringLiteral("Die Tagesergebnisse konnten nicht gelesen werden."), MB_OK | MB_ICONSTOP, kError);
    return false;
  }
  return true;
}

void CStatisticGenDlg::ClearResult() { m_result.Clear(); }

void CStatisticGenDlg::ShowTable(const QString& name)
{
  if (!Calculate(name, QString(), QString(), 0))
    return;
  CStatisticDlg result(m_definition, m_result, this);
  result.DoModal();
  // CStatisticDlg works on m_result by reference, so it may be cleared only after DoModal has
  // returned.
  ClearResult();
}

// The file is the only way the data reaches the chart, whether the built-in window or a chart
// program draws it, so it must be complete before StartChartProgram runs.
bool CStatisticGenDlg::WriteChartFile()
{
  QString error;
  if (WriteStatisticChartFile(StatisticChartPath(), m_definition, m_result, &error))
    return true;
  ShowMessage(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden:\n%2").arg(StatisticChartPath(), error),
              MB_OK | MB_ICONSTOP, kError);
  return false;
}

void CStatisticGenDlg::ShowChart(const QString& name, const QString& from, const QString& to, int filterGroup,
                                 const QString& argument1, const QString& argument2)
{
  // The chart starts only when both steps succeed. The result can be cleared right afterwards,
  // even with a chart program still running, because the chart is drawn from the file.
  if (Calculate(name, from, to, filterGroup) && WriteChartFile())
    StartChartProgram(argument1, argument2);
  ClearResult();
}

void CStatisticGenDlg::StartChartProgram(const QString& argument1, const QString& argument2)
{
  const QString program = ApplicationProfile()->value(QStringLiteral("Programs/Chart")).toString().trimmed();
  // With no program set, the built-in window draws the same file.
  if (program.isEmpty()) {
    CStatisticChartDlg chart(StatisticChartPath(), this);
    chart.DoModal();
    return;
  }
  // The second argument decides: both are passed or none, so a first argument without a second is
  // dropped.
  const QStringList arguments = argument2.isEmpty() ? QStringList() : QStringList{argument1, argument2};
  if (StartProgram(program, arguments))
    return;
  // A failed start goes to the journal as well as to the user; there is no fallback to the
  // built-in window.
  WriteJournalLine(QStringLiteral("Das Grafikprogramm \"%1\" konnte nicht gestartet werden.").arg(program));
  ShowMessage(QStringLiteral("Das Grafikprogramm \"%1\" konnte nicht gestartet werden.\n"
                             "Bitte prüfen Sie die Einstellung Programs/Chart.")
                  .arg(program),
              MB_OK | MB_ICONSTOP, kError);
}

void RegisterStatisticWindows()
{
  RegisterModalDialog<CStatisticGenDlg>("CStatisticGenDlg");
  // The generator made here is not opened as a dialog itself, so ShowTable and ShowChart must not
  // depend on what OnInitDialog sets up, such as the list or the field catalog. It lives until the
  // call returns, which covers the modal windows opened inside.
  ShellRegistry().RegisterTextCall(QStringLiteral("CStatisticGenDlg::ShowTable"), [](const QString& name) {
    CStatisticGenDlg generator;
    generator.ShowTable(name);
  });
  ShellRegistry().RegisterTextCall(QStringLiteral("CStatisticGenDlg::ShowChart"), [](const QString& name) {
    CStatisticGenDlg generator;
    // Empty dates and group 0, the same values as the chart button passes, leave the period to be
    // chosen in the filter dialog.
    generator.ShowChart(name, QString(), QString(), 0, QString(), QString());
  });
}

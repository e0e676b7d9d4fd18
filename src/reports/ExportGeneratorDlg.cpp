/*
 * Edits export masks in a dialog and runs stored ones. A mask goes from the store into the
 * controls with LoadMask, and back with SaveMask, which gathers the controls through
 * CollectValues. Radio buttons and lists are stored by their position, so the order of the button
 * vectors and list entries is part of the stored format. The field catalog has to be read before a
 * mask is loaded, because stored field codes are turned into names through it. A run takes its
 * settings from the stored row, not from the controls, and hands them to WriteExportFile.
 */
#include "reports/ExportGeneratorDlg.h"

#include "reports/ExportFile.h"
#include "reports/HeaderInfoDlg.h"

#include "common/data/Database.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "common/gui/ArialFont.h"
#include "common/gui/PeriodDlg.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "shell/ShellRegistry.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kTemplate = 1073;
constexpr int kFileLength = 19;
constexpr int kSeparatorLength = 4;
// First choice of each field cell; CollectValues treats it like an empty cell and stores no field
// code.
const QString kNone = QStringLiteral("<keine>");
// Position of the user-defined button in m_periods, and so the TimeZone value it is stored as.
enum PeriodKind { kUserDefined = 2 };
// Two check boxes share the one column InMenu: with both ticked it holds 3, and a run masks out 3
// & 2 = 2 as its once flag.
enum InMenuBits { kInMenuBit = 1, kOnceBit = 2 };

QString Flag(bool set) { return set ? QStringLiteral("T") : QStringLiteral("F"); }
QString Numbered(const char* stem, int n) { return QLatin1String(stem) + QString::number(n); }

// The table of the units of a selection kind; none for "Alle Mitarbeiter".
QString UnitTableOf(int kind)
{
  // Indexed by the position of the button in m_selections. The range test comes before the access,
  // and kind 0 yields an empty name, which callers take as "no unit list". The names are put
  // straight into SQL text, so they must stay fixed literals.
  static const char* const kTables[] = {nullptr, "Deps", "CompGrp", "FltGrp", "Cost", "GroupDef"};
  return kind >= 1 && kind <= 5 ? QString::fromLatin1(kTables[kind]) : QString();
}

// The column name is lowered before the lookup, so the map has to be keyed in lower case. A column
// that is absent reads as empty text, the same as an empty one.
QString ValueOf(const CReportDefStore::Values& values, const QString& column)
{
  const auto found = values.find(column.toLower());
  return found == values.end() ? QString() : found->second;
}

// A location typed or chosen with the folder button: refused with a message
// where the export could not write to it.
bool AcceptLocation(const QString& location)
{
  if (IsTypedLocationAllowed(location))
    return true;
  ShowMessage(QStringLiteral("Der Ort muss im Exportordner %1 liegen oder in einem Ordner, den die Einstellung "
                             "Folders/ExportAllowed (Quorvalis Net.ini) erlaubt.")
                  .arg(ExportFolder()),
              MB_OK | MB_ICONSTOP);
  return false;
}
} // namespace

// The button vectors are declared after the buttons they point to. Their order gives the numbers
// stored in TimeZone and FilterGrp and must match the captions in BuildOptions and BuildSelection
// and the tables in UnitTableOf; a new button belongs at the end.
CExportGeneratorDlg::CExportGeneratorDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
    , m_store(CReportDefStore::ExportMasks())
    , m_periods{&m_lastMonth, &m_lastQuarter, &m_userPeriod}
    , m_selections{&m_all, &m_department, &m_area, &m_client, &m_costCentre, &m_filterGroup}
{
  setWindowTitle(QStringLiteral("Exportgenerator"));
  BuildControls();
  MapCommand(IDC_EG_NAME, CBN_SELCHANGE, [this] { LoadMask(); });
  MapCommand(IDC_EG_ADD, BN_CLICKED, [this] { OnAdd(); });
  MapCommand(IDC_EG_DELETE, BN_CLICKED, [this] { OnDelete(); });
  MapCommand(IDC_EG_RUN, BN_CLICKED, [this] { OnRun(); });
  MapCommand(IDC_EG_HEADER, BN_CLICKED, [this] { OnHeaderText(); });
  MapCommand(IDC_EG_BROWSE, BN_CLICKED, [this] { OnBrowse(); });
  for (int id : {IDC_EG_LASTMONTH, IDC_EG_LASTQUARTER, IDC_EG_USERPERIOD})
    MapCommand(id, BN_CLICKED, [this] { OnPeriodKind(); });
  for (int id : {IDC_EG_ALL, IDC_EG_DEPARTMENT, IDC_EG_AREA, IDC_EG_CLIENT, IDC_EG_COSTCENTRE, IDC_EG_FILTERGROUP})
    MapCommand(id, BN_CLICKED, [this] { OnSelectionKind(); });
}

// The controls are members, while the boxes, labels and layouts are heap objects owned through
// Qt's parent chain. Members are destroyed before the QWidget base and leave their parent as they
// go, so a box never deletes a control that is a member.
void CExportGeneratorDlg::BuildControls()
{
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(QStringLiteral("Nr.:")));
  head->addWidget(AddControl(IDC_EG_CODE, &m_code));
  head->addWidget(new QLabel(QStringLiteral("Name :")));
  // Must come before lineEdit(), which is null while a combo box is not editable. The editable
  // text is also where the name of a new or renamed mask is typed.
  m_name.setEditable(true);
  m_name.lineEdit()->setMaxLength(30);
  head->addWidget(AddControl(IDC_EG_NAME, &m_name), 1);
  m_code.setMaxLength(3);
  m_code.setMaximumWidth(60);
  layout->addLayout(head);
  auto* middle = new QHBoxLayout;
  middle->addWidget(BuildOptions());
  middle->addWidget(BuildSelection());
  middle->addWidget(BuildFile());
  layout->addLayout(middle);
  layout->addWidget(AddControl(IDC_EG_FIELDS, &m_fields), 1);

  auto* buttons = new QHBoxLayout;
  m_add.setText(QStringLiteral("&Hinzufügen"));
  m_delete.setText(QStringLiteral("&Löschen"));
  m_ok.setText(QStringLiteral("&Übernehmen"));
  m_cancel.setText(QStringLiteral("&Beenden"));
  m_run.setText(QStringLiteral("Ausführen"));
  const std::pair<int, QPushButton*> list[] = {
    {IDC_EG_ADD, &m_add}, {IDC_EG_DELETE, &m_delete}, {IDOK, &m_ok}, {IDC_EG_RUN, &m_run}, {IDCANCEL, &m_cancel}};
  for (const auto& [id, button] : list)
    buttons->addWidget(AddControl(id, button));
  layout->addLayout(buttons);
}

QWidget* CExportGeneratorDlg::BuildOptions()
{
  auto* box = new QGroupBox(QStringLiteral("Zeitraum"));
  auto* layout = new QVBoxLayout(box);
  const std::pair<int, const char*> periods[] = {
    {IDC_EG_LASTMONTH, "Letzter Monat"}, {IDC_EG_LASTQUARTER, "Letztes Quartal"}, {IDC_EG_USERPERIOD, "Benutzerdefiniert"}};
  // One index serves both lists, so captions and ids have to stand in the order of m_periods.
  for (std::size_t n = 0; n < std::size(periods); ++n) {
    m_periods[n]->setText(QString::fromUtf8(periods[n].second));
    layout->addWidget(AddControl(periods[n].first, m_periods[n]));
  }
  const std::pair<int, QCheckBox*> checks[] = {{IDC_EG_INMENU, &m_inMenu}, {IDC_EG_ASKBEFORE, &m_askBefore},
                                               {IDC_EG_ONCE, &m_once}, {IDC_EG_DECIMAL, &m_decimal}};
  m_inMenu.setText(QStringLiteral("In Menü aufnehmen"));
  m_askBefore.setText(QStringLiteral("Fragen vor Export"));
  m_once.setText(QStringLiteral("Daten nur einmal übertragen"));
  m_decimal.setText(QStringLiteral("Industrieminuten"));
  for (const auto& [id, check] : checks)
    layout->addWidget(AddControl(id, check));
  m_dayList.setText(QStringLiteral("Tagesübersicht"));
  m_sumList.setText(QStringLiteral("Summenübersicht"));
  // Qt makes radio buttons exclusive within one parent widget. This inner box gives the two list
  // kinds a group of their own; placed directly in the outer box, choosing one would uncheck the
  // period.
  auto* kinds = new QGroupBox;
  auto* kindLayout = new QVBoxLayout(kinds);
  kindLayout->addWidget(AddControl(IDC_EG_DAYLIST, &m_dayList));
  kindLayout->addWidget(AddControl(IDC_EG_SUMLIST, &m_sumList));
  // The position is stored as PerPerson, 0 to 3; LoadMask clamps to that range, so a fifth entry
  // needs the clamp changed too.
  m_grouping.addItems(
      {QStringLiteral("Personen"), QStringLiteral("Zeitgruppe"), QStringLiteral("Abteilungen"), QStringLiteral("Kostenstellen")});
  kindLayout->addWidget(AddControl(IDC_EG_GROUPING, &m_grouping));
  layout->addWidget(kinds);
  return box;
}

QWidget* CExportGeneratorDlg::BuildSelection()
{
  auto* box = new QGroupBox(QStringLiteral("Mitarbeiter"));
  auto* layout = new QVBoxLayout(box);
  const std::pair<int, const char*> kinds[] = {{IDC_EG_ALL, "Alle Mitarbeiter"}, {IDC_EG_DEPARTMENT, "Abteilung"},
                                               {IDC_EG_AREA, "Firmenbereich"},   {IDC_EG_CLIENT, "Mandant"},
                                               {IDC_EG_COSTCENTRE, "Kostenstelle"}, {IDC_EG_FILTERGROUP, "Filtergruppe"}};
  for (std::size_t n = 0; n < std::size(kinds); ++n) {
    m_selections[n]->setText(QString::fromUtf8(kinds[n].second));
    layout->addWidget(AddControl(kinds[n].first, m_selections[n]));
  }
  layout->addWidget(AddControl(IDC_EG_UNIT, &m_unit));
  return box;
}

QWidget* CExportGeneratorDlg::BuildFile()
{
  auto* box = new QGroupBox(QStringLiteral("Datei"));
  auto* layout = new QGridLayout(box);
  layout->addWidget(new QLabel(QStringLiteral("Datei :")), 0, 0);
  layout->addWidget(AddControl(IDC_EG_FILE, &m_file), 0, 1, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("Ort:")), 1, 0);
  layout->addWidget(AddControl(IDC_EG_LOCATION, &m_location), 1, 1);
  m_browse.setText(QStringLiteral("..."));
  layout->addWidget(AddControl(IDC_EG_BROWSE, &m_browse), 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("Spalten-Seperator :")), 2, 0);
  layout->addWidget(AddControl(IDC_EG_SEPFIELDS, &m_sepFields), 2, 1, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("Zeilen-Seperator :")), 3, 0);
  // The position is stored as SepLines and later becomes ExportParams::lineEnd. With nothing
  // selected the index is -1, which is stored as such and means no line end.
  m_sepLines.addItems({QStringLiteral("LF"), QStringLiteral("CR"), QStringLiteral("LF/CR")});
  layout->addWidget(AddControl(IDC_EG_SEPLINES, &m_sepLines), 3, 1, 1, 2);
  m_header.setText(QStringLiteral("Kopfinformationen"));
  layout->addWidget(AddControl(IDC_EG_HEADER, &m_header), 4, 0, 1, 3);
  m_file.setMaxLength(kFileLength);
  m_location.setMaxLength(100);
  m_sepFields.setMaxLength(kSeparatorLength);
  return box;
}

// The grid comes first: it reads the catalog and creates the rows that LoadMask fills. FillNames
// then selects the first mask, as an empty name normally matches none, and LoadMask shows it.
void CExportGeneratorDlg::OnInitDialog()
{
  SetUpFieldGrid();
  m_grouping.setCurrentIndex(0);
  FillNames(QString());
  LoadMask();
}

// Reads the catalog and prepares the grid. If the query fails the catalog stays empty, and the
// field cells offer just the "none" entry.
void CExportGeneratorDlg::SetUpFieldGrid()
{
  m_catalog.clear();
  Snapshot rows;
  if (theDatabase.Query(QStringLiteral("SELECT Code, Fieldname FROM listflds ORDER BY rec_num"), rows))
    for (const auto& row : rows.rows)
      m_catalog.push_back({row[0].value_or(QString()).trimmed(), row[1].value_or(QString()).trimmed()});
  m_fields.SetColCount(3);
  const std::pair<const char*, int> columns[] = {{"Feld", 130}, {"Format", 90}, {"Bezeichner", 125}};
  // Columns follow the order of FieldColumn; row -1 is the heading row.
  for (int col = 0; col < 3; ++col) {
    m_fields.SetCellText(col, -1, QString::fromUtf8(columns[col].first));
    m_fields.setColumnWidth(col, columns[col].second);
  }
  m_fields.setFont(ArialFont(14, QFont::Medium));
  m_fields.verticalHeader()->setDefaultSectionSize(18);
  m_fields.setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  m_fields.setMinimumSize(400, 300);
  m_fields.setRowCount(kFieldRows);
  for (int row = 0; row < kFieldRows; ++row)
    SetFieldRow(row, {});
  m_fields.EnableMenu(true);
  m_fields.EmptyMenu();
  m_fields.AddMenuItem(IDM_EG_INSERT_ROW, QStringLiteral("Zeile einfügen"));
  m_fields.AddMenuItem(IDM_EG_DELETE_ROW, QStringLiteral("Zeile löschen"));
}

// Refills the list from the store and selects the given name. findText gives -1 for a name that is
// not there, which max turns into 0, the first mask; on an empty list Qt keeps the index at -1.
void CExportGeneratorDlg::FillNames(const QString& select)
{
  m_name.clear();
  m_name.addItems(m_store.Names());
  m_name.setCurrentIndex(std::max(0, m_name.findText(select)));
}

// Ends both the edited and the new state, so the next save updates an existing row instead of
// adding one.
void CExportGeneratorDlg::Clean()
{
  m_bModified = false;
  m_bNewMask = false;
  m_ok.setEnabled(false);
}

void CExportGeneratorDlg::SetModified()
{
  m_bModified = true;
  m_ok.setEnabled(true);
}

void CExportGeneratorDlg::OnAnyCommand() { SetModified(); }

// Returns the position of the checked button. With none checked it gives 0, the same as the first
// button.
int CExportGeneratorDlg::Selected(const std::vector<QRadioButton*>& radios) const
{
  const auto found = std::find_if(radios.begin(), radios.end(), [](const QRadioButton* radio) { return radio->isChecked(); });
  return found == radios.end() ? 0 : static_cast<int>(found - radios.begin());
}

// A stored number outside the list falls back to the first button: with six selection kinds, both
// -1 and 6 choose 0. The other buttons are unchecked by Qt's exclusivity.
void CExportGeneratorDlg::Choose(const std::vector<QRadioButton*>& radios, int index)
{
  radios[index >= 0 && index < static_cast<int>(radios.size()) ? index : 0]->setChecked(true);
}

// Codes are compared as numbers, so "007" finds "7". The digit test matters because toInt gives 0
// for other text, which would otherwise match a field with code 0. An empty or unknown code gives
// an empty name.
QString CExportGeneratorDlg::FieldOfCode(const QString& code) const
{
  const QString wanted = code.trimmed();
  for (const CatalogField& field : m_catalog)
    if (!wanted.isEmpty() && IsAllDigits(wanted) && field.code.toInt() == wanted.toInt())
      return field.name;
  return QString();
}

// Sets up a whole row, including its number in column -1 and its drop list, so it also serves for
// rows that MoveRows has just added. The choices are passed as one text with a line feed after
// each.
void CExportGeneratorDlg::SetFieldRow(int row, const std::array<QString, 3>& cells)
{
  m_fields.SetCellText(-1, row, QString::number(row + 1));
  QString choices = kNone + QLatin1Char('\n');
  for (const CatalogField& field : m_catalog)
    choices += field.name + QLatin1Char('\n');
  m_fields.SetCellType(ColField, row, CGridBase::CELLTYPE_DROPLIST, choices);
  for (int col = 0; col < 3; ++col)
    m_fields.SetCellText(col, row, cells[col]);
}

std::array<QString, 3> CExportGeneratorDlg::FieldRow(int row) const
{
  return {m_fields.GetCellText(ColField, row), m_fields.GetCellText(ColFormat, row),
          m_fields.GetCellText(ColHeading, row)};
}

void CExportGeneratorDlg::FillGroupList(int code)
{
  // Depends on the checked selection button, so that has to be set before the call. For "all
  // employees" the list is merely disabled and keeps its old entries; UnitCode still gives -1
  // then, because it tests the table first.
  const QString table = UnitTableOf(Selected(m_selections));
  if (table.isEmpty()) {
    m_unit.setEnabled(false);
    return;
  }
  std::vector<std::pair<QString, int>> units;
  Snapshot rows;
  if (theDatabase.Query(QStringLiteral("SELECT Code, Name FROM ") + table + QStringLiteral(" ORDER BY rec_num"), rows)) {
    QString previous;
    for (const auto& row : rows.rows) {
      const QString unitCode = row[0].value_or(QString()).trimmed();
      // A filter group has a row per chunk of members, all under its code.
      if (table == QLatin1String("GroupDef") && !units.empty() && unitCode == previous)
        continue;
      previous = unitCode;
      units.emplace_back(row[1].value_or(QString()).trimmed(), unitCode.toInt());
    }
  }
  // Units with equal names keep their table order.
  std::stable_sort(units.begin(), units.end(),
                   [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
  m_unit.clear();
  int chosen = -1;
  for (const auto& [name, unitCode] : units) {
    if (chosen < 0 && unitCode == code)
      chosen = m_unit.count();
    m_unit.addItem(name, unitCode);
  }
  // Without a match the first unit is chosen: with 5 units min(0, 4) is 0, and with none min(0,
  // -1) is -1, no selection.
  m_unit.setCurrentIndex(chosen >= 0 ? chosen : std::min(0, m_unit.count() - 1));
  m_unit.setEnabled(true);
}

// Fills the controls from the stored row of the chosen name. If there is no such row, the controls
// keep their contents, but the number is emptied.
void CExportGeneratorDlg::LoadMask()
{
  const auto mask = m_store.ReadBy(QStringLiteral("Name"), m_name.currentText().trimmed());
  if (mask) {
    const auto value = [&mask](const QString& column) { return ValueOf(*mask, column); };
    m_file.setText(CutTrailingBlanks(value("File")));
    m_location.setText(CutTrailingBlanks(value("Location")));
    m_sepFields.setText(value("SepFields"));
    const int lineEnd = LeadingInt(value("SepLines"));
    m_sepLines.setCurrentIndex(lineEnd >= 0 && lineEnd <= 2 ? lineEnd : -1);
    m_strHeaderText = value("HeaderFile");
    const int inMenu = LeadingInt(value("InMenu"));
    m_inMenu.setChecked(inMenu & kInMenuBit);
    m_once.setChecked(inMenu & kOnceBit);
    m_askBefore.setChecked(value("AskBefore").startsWith(QLatin1Char('T')));
    m_decimal.setChecked(value("Head").startsWith(QLatin1Char('T')));
    m_grouping.setCurrentIndex(std::clamp(LeadingInt(value("PerPerson")), 0, 3));
    Choose({&m_dayList, &m_sumList}, LeadingInt(value("PageFormat")));
    Choose(m_periods, LeadingInt(value("TimeZone")));
    // Has to follow both the "ask before" box and the period button: a user-defined period ticks
    // the box even where the row holds "F".
    OnPeriodKind();
    Choose(m_selections, LeadingInt(value("FilterGrp")));
    FillGroupList(LeadingInt(value("GrpSpec")));
    for (int i = 0; i < kFieldRows; ++i) {
      // A code the catalog does not know empties the whole row, its format and heading included.
      const QString field = FieldOfCode(value(Numbered("Field", i)));
      SetFieldRow(i, field.isEmpty() ? std::array<QString, 3>{}
                                     : std::array<QString, 3>{field, CutTrailingBlanks(value(Numbered("Format", i))),
                                                              CutTrailingBlanks(value(Numbered("Header", i)))});
    }
  }
  m_code.setText(mask ? ValueOf(*mask, QStringLiteral("Code")).trimmed() : QString());
  m_code.setEnabled(false);
  // Last, so that a freshly loaded mask counts as unmodified whatever the steps above set.
  Clean();
}

QString CExportGeneratorDlg::UnitTable() const { return UnitTableOf(Selected(m_selections)); }

// Looks the shown name up in the table again; where several rows share a name, the lowest rec_num
// wins. No table, no selection, a failed query or a name since removed all give "-1".
QString CExportGeneratorDlg::UnitCode() const
{
  const QString table = UnitTable();
  Snapshot rows;
  if (table.isEmpty() || m_unit.currentIndex() < 0
      || !theDatabase.Query(QStringLiteral("SELECT Code FROM ") + table + QStringLiteral(" WHERE Name=? ORDER BY rec_num LIMIT 1"),
                            {m_unit.currentText()}, rows)
      || rows.rows.empty())
    return QStringLiteral("-1");
  return QString::number(rows.rows.front()[0].value_or(QString()).toInt());
}

// Builds the row to store from the controls. Only the first kFieldRows grid rows are taken, since
// the table columns are numbered 0 to 29; a row that an insertion pushed below them is not stored.
CReportDefStore::Values CExportGeneratorDlg::CollectValues(const QString& code) const
{
  const int inMenu = (m_inMenu.isChecked() ? kInMenuBit : 0) | (m_once.isChecked() ? kOnceBit : 0);
  CReportDefStore::Values values{
    {QStringLiteral("Code"), code},
    {QStringLiteral("Name"), m_name.currentText().trimmed()},
    {QStringLiteral("File"), m_file.text().left(kFileLength)},
    {QStringLiteral("HeaderFile"), m_strHeaderText},
    {QStringLiteral("Location"), m_location.text()},
    {QStringLiteral("InMenu"), QString::number(inMenu)},
    {QStringLiteral("AskBefore"), Flag(m_askBefore.isChecked())},
    {QStringLiteral("Head"), Flag(m_decimal.isChecked())},
    {QStringLiteral("TimeZone"), QString::number(Selected(m_periods))},
    {QStringLiteral("SepFields"), m_sepFields.text().left(kSeparatorLength)},
    {QStringLiteral("SepLines"), QString::number(m_sepLines.currentIndex())},
    {QStringLiteral("PerPerson"), QString::number(std::max(0, m_grouping.currentIndex()))},
    {QStringLiteral("PageFormat"), QString::number(m_sumList.isChecked() ? 1 : 0)},
    {QStringLiteral("FilterGrp"), QString::number(Selected(m_selections))},
    {QStringLiteral("GrpSpec"), UnitCode()},
  };
  for (int i = 0; i < kFieldRows; ++i) {
    const auto cells = FieldRow(i);
    if (cells[ColField].trimmed().isEmpty() || cells[ColField] == kNone) {
      values[Numbered("Field", i)] = QString();
    } else {
      // A name the catalog no longer has leaves the stored code as it is.
      const auto found = std::find_if(m_catalog.begin(), m_catalog.end(),
                                      [&cells](const CatalogField& field) { return field.name == cells[ColField]; });
      if (found != m_catalog.end())
        values[Numbered("Field", i)] = found->code;
    }
    values[Numbered("Format", i)] = cells[ColFormat];
    values[Numbered("Header", i)] = cells[ColHeading];
  }
  return values;
}

void CExportGeneratorDlg::OnOK() { SaveMask(); }

void CExportGeneratorDlg::SaveMask()
{
  if (!IsAllDigits(m_code.text().trimmed())) {
    ShowMessage(QStringLiteral("Fehlerhafte Eingabe"), MB_OK | MB_ICONSTOP);
    m_code.setFocus();
    m_code.selectAll();
    return;
  }
  // Drops leading zeros, so "007" is saved as "7", the form RunExport and OnDelete also look up.
  const QString code = QString::number(m_code.text().trimmed().toInt());
  const QString name = m_name.currentText().trimmed();
  Snapshot catalog;
  // Only the success of this query counts, not its row: when it fails, the save ends here with
  // nothing stored.
  if (!theDatabase.Query(QStringLiteral("SELECT Code FROM listflds LIMIT 1"), catalog)) {
    FillNames(name);
    Clean();
    m_code.setEnabled(false);
    return;
  }
  if (!AcceptLocation(m_location.text())) {
    m_location.setFocus();
    return;
  }
  // An empty key asks for a new row, a code for the update of that row. The failing results return
  // before Clean, so the new and modified states survive and the user can correct the entry and
  // save again.
  switch (m_store.Save(m_bNewMask ? QString() : code, CollectValues(code))) {
  case CReportDefStore::SaveResult::Saved:
    break;
  case CReportDefStore::SaveResult::NameTaken:
    ShowMessage(QStringLiteral("Code existiert bereits !!!"));
    m_code.setFocus();
    return;
  case CReportDefStore::SaveResult::RowGone:
    ShowMessage(QStringLiteral("Die Exportmaske %1 gibt es nicht mehr; sie wurde nicht gespeichert.").arg(code),
                MB_OK | MB_ICONSTOP);
    return;
  case CReportDefStore::SaveResult::Failed:
    ShowMessage(QStringLiteral("Die Exportmaske konnte nicht gespeichert werden."), MB_OK | MB_ICONSTOP);
    return;
  }
  m_code.setEnabled(false);
  // The list is read again because the name may be new or changed; the saved one is then selected.
  FillNames(name);
  Clean();
}

// Clears just the header text and proposes the next number; the other controls stay, so a new mask
// starts as a copy of the shown one. Nothing is stored until SaveMask, and loading another mask
// drops the new state.
void CExportGeneratorDlg::OnAdd()
{
  m_strHeaderText.clear();
  m_code.setText(QString::number(m_store.NextNumber()));
  m_code.setEnabled(true);
  m_code.setFocus();
  m_code.selectAll();
  m_bNewMask = true;
}

void CExportGeneratorDlg::OnDelete()
{
  if (ShowMessage(QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO | MB_ICONQUESTION,
                  QStringLiteral("Löschen"))
      != IDYES)
    return;
  const QString code = m_code.text().trimmed();
  // With no number there is nothing to remove. The list is reloaded either way, so after a failed
  // removal the mask shows up again.
  if (!code.isEmpty() && !m_store.Remove(QString::number(code.toInt())))
    ShowMessage(QStringLiteral("Die Exportmaske konnte nicht gelöscht werden."), MB_OK | MB_ICONSTOP);
  FillNames(QString());
  LoadMask();
}

void CExportGeneratorDlg::OnHeaderText()
{
  CHeaderInfoDlg dlg(this);
  dlg.m_strText = m_strHeaderText;
  // The text changes only on OK, and only in memory; SaveMask stores it.
  if (dlg.DoModal() == IDOK)
    m_strHeaderText = dlg.m_strText;
}

void CExportGeneratorDlg::OnBrowse()
{
  FileDialogRequest request;
  request.folder = true;
  request.title = QStringLiteral("Ort");
  request.initialPath = ExportFolder();
  const QString folder = AskFileName(request);
  // An empty answer means no folder was chosen. The old location stays in the field unless the new
  // one is accepted.
  if (folder.isEmpty() || !AcceptLocation(folder))
    return;
  m_location.setText(folder);
}

// ExportPeriod gives two empty days for a user-defined period, so the question before the export
// is what supplies them. The box is therefore ticked and locked; choosing another period unlocks
// it but leaves the tick.
void CExportGeneratorDlg::OnPeriodKind()
{
  const bool userDefined = Selected(m_periods) == kUserDefined;
  if (userDefined)
    m_askBefore.setChecked(true);
  m_askBefore.setEnabled(!userDefined);
}

// No unit is asked for here, so the first one of the new kind gets selected.
void CExportGeneratorDlg::OnSelectionKind() { FillGroupList(-1); }

// Runs the row stored under the shown number; changes not yet saved have no effect on the file.
void CExportGeneratorDlg::OnRun() { RunAndNameFile(m_code.text().trimmed().toInt()); }

// A clerk would not find the file otherwise.
void CExportGeneratorDlg::RunAndNameFile(int code)
{
  QString written;
  // The path is filled in before the file is written, so it is shown only when RunExport returns
  // true.
  if (RunExport(code, &written))
    ShowMessage(QStringLiteral("Die Exportdatei %1 wurde geschrieben.").arg(QDir::toNativeSeparators(written)),
                MB_OK | MB_ICONINFORMATION);
}

// Inserts or deletes a field row by copying the cells along. A row of -1, as when no cell is
// current, does nothing.
void CExportGeneratorDlg::MoveRows(int row, bool insert)
{
  const int rows = m_fields.rowCount();
  if (row < 0 || row >= rows)
    return;
  if (insert) {
    m_fields.setRowCount(rows + 1);
    // From the bottom up, so each row is copied before it is overwritten. Inserting at row 5 of 30
    // makes 31 rows, copies 29 to 30 down to 5 to 6, and then blanks row 5.
    for (int r = rows; r > row; --r)
      SetFieldRow(r, FieldRow(r - 1));
    SetFieldRow(row, {});
  } else {
    // From the top down for the same reason. The row count stays, and the last row is blanked
    // because its contents now stand one row higher.
    for (int r = row; r < rows - 1; ++r)
      SetFieldRow(r, FieldRow(r + 1));
    SetFieldRow(rows - 1, {});
  }
}

int CExportGeneratorDlg::OnNotify(int code, NotifyRecord& record)
{
  if (record.idFrom != IDC_EG_FIELDS)
    return CAppDialog::OnNotify(code, record);
  // The record counts columns one higher than FieldColumn: a reported 2 is ColFormat, which is 1.
  const int col = record.value[0] - 1;
  // The menu has just two entries, so a command other than insert is taken as delete. A third
  // entry would need its own test here.
  if (code == NM_GRID_MENUCOMMAND)
    MoveRows(m_fields.currentRow(), record.code == IDM_EG_INSERT_ROW);
  else if (code == NM_GRID_DCLICKED && (col == ColFormat || col == ColHeading))
    m_fields.StartEdit();
  else if (code == NM_GRID_CELLEDITED || code == NM_GRID_CELLTYPE)
    SetModified();
  return 1;
}

bool CExportGeneratorDlg::RunExport(int code, QString* written)
{
  // Needs only the store, neither controls nor catalog, and so works on a dialog that was never
  // shown.
  const auto mask = m_store.Read(QString::number(code));
  if (!mask)
    return false;
  const auto value = [&mask](const char* column) { return ValueOf(*mask, QString::fromLatin1(column)); };
  // Checked before the period is asked for, so nobody enters dates for a file that would be
  // refused. ExportFilePath has already shown its message when it gives nothing.
  const auto path = ExportFilePath(value("Location"), value("File"));
  if (!path)
    return false;
  ExportParams params;
  params.maskName = value("Name").trimmed();
  params.selectionKind = LeadingInt(value("FilterGrp"));
  params.selectionCode = LeadingInt(value("GrpSpec"));
  params.filePath = *path;
  params.lineEnd = LeadingInt(value("SepLines"));
  params.fieldSeparator = FieldSeparatorOf(value("SepFields"));
  params.onceFlag = LeadingInt(value("InMenu")) & kOnceBit;
  std::tie(params.firstDay, params.lastDay) = ExportPeriod(LeadingInt(value("TimeZone")), GetToday());
  if (value("AskBefore").startsWith(QLatin1Char('T'))) {
    // Starts from the computed days and replaces them with the chosen ones. Cancelling ends the
    // run without a file.
    CPeriodDlg period(params.firstDay, params.lastDay, this);
    if (period.DoModal() != IDOK)
      return false;
    params.firstDay = period.m_strFrom;
    params.lastDay = period.m_strTo;
  }
  // Set before the write and also left set if that fails; callers must go by the return value.
  if (written)
    *written = WrittenExportPath(params.filePath);
  return WriteExportFile(this, params);
}

void RegisterExportGenerator()
{
  RegisterModalDialog<CExportGeneratorDlg>("CExportGeneratorDlg");
  ShellRegistry().RegisterTextCall(QStringLiteral("CExportGeneratorDlg::RunExport"), [](const QString& code) {
    // The dialog object is created just for the call and is not shown itself; the period question
    // and messages can still appear. Text that is not a number becomes code 0.
    CExportGeneratorDlg runner;
    runner.RunAndNameFile(code.toInt());
  });
}

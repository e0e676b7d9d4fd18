/*
 * Edits the stored list definitions and starts their reports. m_strSelected ties the steps
 * together: it names the stored list on which loading, saving, deleting and printing work, and it
 * is empty while a new or copied list has not been saved. LoadList spreads a stored row over the
 * controls and CollectValues builds the row from them again, so both must agree on column names
 * and encodings. RunReport needs only a list name and reads the definition itself, which lets the
 * shell start a report without this dialog.
 */
#include "reports/ListGeneratorDlg.h"

#include "common/data/AccessRights.h"
#include "common/data/Database.h"
#include "common/data/GroupPersonNode.h"
#include "common/data/ReportRequest.h"
#include "common/format/TextUtil.h"
#include "common/gui/FilterDlg.h"
#include "platform/MessageBox.h"
#include "shell/ShellRegistry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 147;
const QString kRightKey = QStringLiteral("MPW007");
const QString kError = QStringLiteral("Fehler");

// The head switches in the order of their ids.
struct HeadSwitch {
  int id;
  const char* column;
  const char* caption;
};
// An entry's position is also its index in m_headChecks and its place in a grid of four per row.
// The seven entries end at row 1, column 2, and m_decimal takes column 3; an eighth entry would
// land on the same cell.
const HeadSwitch kHeadSwitches[] = {
  {IDC_LG_FIRM, "Firm", "&Periodensumme"},     {IDC_LG_PERIOD, "Period", "&Periode ausgeben"},
  {IDC_LG_PERSHEAD, "PersHead", "&Personalkopf"}, {IDC_LG_SALDEN, "Salden", "&Salden"},
  {IDC_LG_SUMS, "Sums", "&Summen"},            {IDC_LG_ABSENCE, "Absence", "&Urlaubsanspruch"},
  {IDC_LG_WEEKSUM, "WeekSum", "&Wochensumme"},
};

// The position in the list is what gets stored, so "alle Seiten" is saved as 2. Reordering the
// texts here or in kFooterPlaces would change the meaning of stored lists, and a further text
// needs a higher limit in Placement.
const QStringList kHeaderPlaces{QStringLiteral("keine Kopfzeile"), QStringLiteral("nur 1. Seite"),
                                QStringLiteral("alle Seiten"), QStringLiteral("außer 1. Seite"),
                                QStringLiteral("nur letzte Seite")};
const QStringList kFooterPlaces{QStringLiteral("keine Fußzeile"), QStringLiteral("nur 1. Seite"),
                                QStringLiteral("alle Seiten"), QStringLiteral("außer 1. Seite"),
                                QStringLiteral("nur letzte Seite")};

QString Flag(bool set) { return set ? QStringLiteral("T") : QStringLiteral("F"); }
// Numbers outside the five places go to the nearest one: 7 becomes 4 and -1 becomes 0.
int Placement(const QString& stored) { return std::clamp(LeadingInt(stored), 0, 4); }

// The person may be listed for the period: he began his cycle by its last
// day and had not left before its first.
bool PersonInPeriod(const QString& fileNr, const QString& from, const QString& to)
{
  Snapshot rows;
  // A file number that is not a number, a failed query and an unknown person all count as not in
  // the period.
  if (!IsAllDigits(fileNr.trimmed()) || fileNr.trimmed().isEmpty()
      || !theDatabase.Query(QStringLiteral("SELECT StartCyc, `Leave` FROM persstam WHERE FileNr=?"),
                            {fileNr.trimmed().toLongLong()}, rows)
      || rows.rows.empty())
    return false;
  // The dates are compared as text, which gives their order in time only if all are written alike
  // with the year first. An empty start sorts before every date and passes; an empty leaving date
  // means that the person has not left. Someone who leaves on the first day of the period is still
  // listed.
  const QString startCyc = rows.rows.front()[0].value_or(QString()).trimmed();
  const QString leave = rows.rows.front()[1].value_or(QString()).trimmed();
  return startCyc <= to && (leave.isEmpty() || leave >= from);
}
} // namespace

CListGeneratorDlg::CListGeneratorDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
    , m_store(QStringLiteral("r"))
{
  setWindowTitle(QStringLiteral("Listengenerator"));
  BuildControls();
  MapCommand(IDC_LG_ADD, BN_CLICKED, [this] { OnNew(); });
  MapCommand(IDC_LG_COPY, BN_CLICKED, [this] { OnCopy(); });
  MapCommand(IDC_LG_DELETE, BN_CLICKED, [this] { OnDelete(); });
  MapCommand(IDC_LG_PRINT, BN_CLICKED, [this] { OnPrint(); });
}

void CListGeneratorDlg::BuildControls()
{
  auto* layout = new QGridLayout(this);
  layout->addWidget(AddControl(IDC_LG_NAMES, &m_names), 0, 0, 3, 1);

  auto* head = new QGridLayout;
  head->addWidget(new QLabel(QStringLiteral("Listenname :")), 0, 0);
  head->addWidget(AddControl(IDC_LG_NAME, &m_name), 0, 1);
  head->addWidget(new QLabel(QStringLiteral("Überschrift :")), 1, 0);
  head->addWidget(AddControl(IDC_LG_TITLE, &m_title), 1, 1);
  m_name.setMaxLength(30);
  m_title.setMaxLength(50);
  auto* switches = new QGroupBox;
  auto* switchLayout = new QGridLayout(switches);
  for (std::size_t n = 0; n < std::size(kHeadSwitches); ++n) {
    m_headChecks[n] = AddControl(kHeadSwitches[n].id, new QCheckBox(QString::fromUtf8(kHeadSwitches[n].caption)));
    switchLayout->addWidget(m_headChecks[n], static_cast<int>(n) / 4, static_cast<int>(n) % 4);
  }
  m_decimal.setText(QStringLiteral("Industrieminuten"));
  switchLayout->addWidget(AddControl(IDC_LG_DECIMAL, &m_decimal), 1, 3);
  head->addWidget(switches, 2, 0, 1, 2);

  auto* kind = new QGroupBox;
  auto* kindLayout = new QHBoxLayout(kind);
  m_dayList.setText(QStringLiteral("Tagesübersicht"));
  m_sumList.setText(QStringLiteral("Summenübersicht"));
  m_noBreak.setText(QStringLiteral("ohne Seitenumbruch"));
  kindLayout->addWidget(AddControl(IDC_LG_DAYLIST, &m_dayList));
  kindLayout->addWidget(AddControl(IDC_LG_SUMLIST, &m_sumList));
  kindLayout->addWidget(AddControl(IDC_LG_NO_BREAK, &m_noBreak));
  m_grouping.addItems({QStringLiteral("Personen"), QStringLiteral("Abteilungen")});
  kindLayout->addWidget(AddControl(IDC_LG_GROUPING, &m_grouping));
  auto* orientation = new QGroupBox;
  auto* orientationLayout = new QHBoxLayout(orientation);
  m_portrait.setText(QStringLiteral("Hochformat"));
  m_landscape.setText(QStringLiteral("Querformat"));
  orientationLayout->addWidget(AddControl(IDC_LG_PORTRAIT, &m_portrait));
  orientationLayout->addWidget(AddControl(IDC_LG_LANDSCAPE, &m_landscape));
  head->addWidget(kind, 3, 0, 1, 2);
  head->addWidget(orientation, 4, 0, 1, 2);

  auto* conditions = new QGridLayout;
  // Entry n of pairs and entry n of ids describe the same condition line and must stay in step.
  const std::pair<QLineEdit*, QLineEdit*> pairs[] = {{&m_row1, &m_filter1}, {&m_row2, &m_filter2}};
  const int ids[][2] = {{IDC_LG_ROW1, IDC_LG_FILTER1}, {IDC_LG_ROW2, IDC_LG_FILTER2}};
  for (int n = 0; n < 2; ++n) {
    conditions->addWidget(new QLabel(QStringLiteral("Zeile:")), n, 0);
    conditions->addWidget(AddControl(ids[n][0], pairs[n].first), n, 1);
    conditions->addWidget(AddControl(ids[n][1], pairs[n].second), n, 2);
    pairs[n].first->setMaxLength(10);
    pairs[n].second->setMaxLength(30);
  }
  conditions->addWidget(new QLabel(QStringLiteral("Kopfzeile:")), 2, 0);
  conditions->addWidget(AddControl(IDC_LG_HEADERTEXT, &m_headerText), 2, 1, 1, 2);
  m_headerPlace.addItems(kHeaderPlaces);
  conditions->addWidget(AddControl(IDC_LG_HEADER_PLACE, &m_headerPlace), 2, 3);
  conditions->addWidget(new QLabel(QStringLiteral("Fußzeile:")), 3, 0);
  conditions->addWidget(AddControl(IDC_LG_FOOTER, &m_footer), 3, 1, 1, 2);
  m_footerPlace.addItems(kFooterPlaces);
  conditions->addWidget(AddControl(IDC_LG_FOOTER_PLACE, &m_footerPlace), 3, 3);
  m_headerText.setMaxLength(100);
  m_footer.setMaxLength(100);
  head->addLayout(conditions, 5, 0, 1, 2);
  layout->addLayout(head, 0, 1);
  layout->addWidget(AddControl(IDC_LG_FIELDS, &m_fields), 1, 1);

  auto* buttons = new QHBoxLayout;
  m_ok.setText(QStringLiteral("&Übernehmen"));
  m_cancel.setText(QStringLiteral("&Abbrechen"));
  m_add.setText(QStringLiteral("&Hinzufügen"));
  m_copy.setText(QStringLiteral("Kopieren"));
  m_delete.setText(QStringLiteral("&Löschen"));
  m_print.setText(QStringLiteral("&Drucken\nDrucken"));
  const std::pair<int, QPushButton*> list[] = {{IDOK, &m_ok},         {IDC_LG_ADD, &m_add},    {IDC_LG_COPY, &m_copy},
                                               {IDC_LG_DELETE, &m_delete}, {IDC_LG_PRINT, &m_print}, {IDCANCEL, &m_cancel}};
  for (const auto& [id, button] : list)
    buttons->addWidget(AddControl(id, button));
  layout->addLayout(buttons, 2, 1);
}

void CListGeneratorDlg::OnInitDialog()
{
  // The field grid comes first because selecting a name loads a list into it, which needs the rows
  // and the catalog.
  SetUpFieldGrid();
  m_names.Fill(m_store.Names());
  m_strSelected = m_names.FirstName();
  if (m_strSelected.isEmpty())
    OnNew();
  else
    SelectName(m_strSelected);
  // Without the full right the lists can still be viewed and printed. OnOK and OnDelete ask for
  // the right again.
  m_ok.setEnabled(MayChange());
  m_delete.setEnabled(MayChange());
}

void CListGeneratorDlg::SetUpFieldGrid()
{
  // The same fields serve as catalog and as choices, so a field picked from the drop list can be
  // turned back into its code on saving.
  const auto catalog = CListFieldGrid::ReadCatalog(QStringLiteral("SELECT Code, Fieldname FROM listflds ORDER BY Fieldname"));
  m_fields.SetUp(catalog, catalog, {180, 120, 80, 30, 100});
  m_fields.setMinimumSize(560, 320);
}

void CListGeneratorDlg::SelectName(const QString& name)
{
  // Set before the grid's line moves: a row-change notice that comes from Select then finds the
  // name already current in OnNotify, and the list is not loaded twice.
  m_strSelected = name;
  m_names.Select(name);
  LoadList();
}

void CListGeneratorDlg::LoadList()
{
  m_fields.Clear();
  const auto row = m_strSelected.isEmpty() ? std::nullopt : m_store.Read(m_strSelected);
  if (!row)
    return;
  // The row is searched by lower-case column names, so the spelling used below need not match. A
  // column that is absent reads as empty text.
  const auto value = [&row](const QString& column) {
    const auto found = row->find(column.toLower());
    return found == row->end() ? QString() : found->second;
  };
  m_name.setText(value(QStringLiteral("Name")).trimmed());
  // Only trailing blanks are cut, so blanks put in front to indent the title survive.
  m_title.setText(CutTrailingBlanks(value(QStringLiteral("Header"))));
  // Reads what Flag writes. Anything that does not begin with "T", an absent column included,
  // leaves the switch off.
  for (std::size_t n = 0; n < std::size(kHeadSwitches); ++n)
    m_headChecks[n]->setChecked(value(QString::fromLatin1(kHeadSwitches[n].column)).startsWith(QLatin1Char('T')));
  // The column Head holds the switch "Industrieminuten"; the title is in Header and the page
  // header's text in headertext.
  m_decimal.setChecked(value(QStringLiteral("Head")).startsWith(QLatin1Char('T')));
  // 1 is the sum list, 2 the day list without page breaks, and any other number the day list with
  // them.
  const int pageFormat = LeadingInt(value(QStringLiteral("PageFormat")));
  m_sumList.setChecked(pageFormat == 1);
  m_dayList.setChecked(pageFormat != 1);
  m_noBreak.setChecked(pageFormat == 2);
  m_grouping.setCurrentIndex(std::clamp(LeadingInt(value(QStringLiteral("PerPerson"))), 0, 1));
  // The column Date holds the orientation: 0 is portrait, any other number landscape.
  const bool landscape = LeadingInt(value(QStringLiteral("Date"))) != 0;
  m_landscape.setChecked(landscape);
  m_portrait.setChecked(!landscape);
  m_row1.setText(value(QStringLiteral("Row1")).trimmed());
  m_row2.setText(value(QStringLiteral("Row2")).trimmed());
  m_filter1.setText(CutTrailingBlanks(value(QStringLiteral("Filter1"))));
  m_filter2.setText(CutTrailingBlanks(value(QStringLiteral("Filter2"))));
  m_headerText.setText(CutTrailingBlanks(value(QStringLiteral("headertext"))));
  m_footer.setText(CutTrailingBlanks(value(QStringLiteral("footer"))));
  m_headerPlace.setCurrentIndex(Placement(value(QStringLiteral("filterheader"))));
  m_footerPlace.setCurrentIndex(Placement(value(QStringLiteral("filterfooter"))));
  m_fields.Load(*row);
}

bool CListGeneratorDlg::CheckHeadings() { return m_fields.CheckHeadings(); }

bool CListGeneratorDlg::MayChange() const { return AccessLevelOf(GetAccessRight(kRightKey)) == kFullAccess; }

CReportDefStore::Values CListGeneratorDlg::CollectValues() const
{
  // The counterpart of LoadList. A combo box without a selection has the index -1, which is stored
  // as 0. In PageFormat the sum list goes before "ohne Seitenumbruch": with both ticked 1 is
  // stored, and the second tick is gone after the next load.
  CReportDefStore::Values values{
    {QStringLiteral("Name"), m_name.text().trimmed()},
    {QStringLiteral("Header"), m_title.text()},
    {QStringLiteral("Filter1"), m_filter1.text()},
    {QStringLiteral("Filter2"), m_filter2.text()},
    {QStringLiteral("Row1"), m_row1.text()},
    {QStringLiteral("Row2"), m_row2.text()},
    {QStringLiteral("headertext"), m_headerText.text()},
    {QStringLiteral("footer"), m_footer.text()},
    {QStringLiteral("filterheader"), QString::number(std::max(0, m_headerPlace.currentIndex()))},
    {QStringLiteral("filterfooter"), QString::number(std::max(0, m_footerPlace.currentIndex()))},
    {QStringLiteral("Head"), Flag(m_decimal.isChecked())},
    {QStringLiteral("PerPerson"), QString::number(std::max(0, m_grouping.currentIndex()))},
    {QStringLiteral("PageFormat"), QString::number(m_sumList.isChecked() ? 1 : m_noBreak.isChecked() ? 2 : 0)},
    {QStringLiteral("Date"), QString::number(m_landscape.isChecked() ? 1 : 0)},
  };
  for (std::size_t n = 0; n < std::size(kHeadSwitches); ++n)
    values[QString::fromLatin1(kHeadSwitches[n].column)] = Flag(m_headChecks[n]->isChecked());
  m_fields.Collect(values);
  return values;
}

// The base class's OnOK is not called on any path, so the dialog stays open after saving and the
// next list can be edited.
void CListGeneratorDlg::OnOK()
{
  if (!MayChange())
    return;
  const QString name = m_name.text().trimmed();
  if (name.isEmpty()) {
    ShowMessage(QStringLiteral("Bitte geben Sie einen Listennamen ein."), MB_OK | MB_ICONSTOP, kError);
    return;
  }
  if (!CheckHeadings())
    return;
  // The name under which the list was loaded goes along with the new values, so that a renamed
  // list can be told from a new one; for a new or copied list it is empty.
  switch (m_store.Save(m_strSelected, CollectValues())) {
  case CReportDefStore::SaveResult::Saved:
    // The names are read again because the list may be new or renamed. Should refilling the grid
    // raise a row change, OnNotify may load some other list meanwhile; SelectName then returns to
    // the saved one, using the local copy of its name.
    m_names.Fill(m_store.Names());
    SelectName(name);
    return;
  case CReportDefStore::SaveResult::NameTaken:
    ShowMessage(QStringLiteral("Eine Liste mit dem Namen \"%1\" gibt es bereits.").arg(name), MB_OK | MB_ICONSTOP,
                kError);
    return;
  case CReportDefStore::SaveResult::RowGone:
    ShowMessage(QStringLiteral("Die Liste \"%1\" gibt es nicht mehr; sie wurde nicht gespeichert.").arg(m_strSelected),
                MB_OK | MB_ICONSTOP, kError);
    return;
  case CReportDefStore::SaveResult::Failed:
    ShowMessage(QStringLiteral("Die Liste konnte nicht gespeichert werden."), MB_OK | MB_ICONSTOP, kError);
    return;
  }
}

void CListGeneratorDlg::OnNew()
{
  for (QLineEdit* edit : {&m_name, &m_title, &m_filter1, &m_filter2, &m_row1, &m_row2, &m_headerText, &m_footer})
    edit->clear();
  // With no selected name the next save is that of a new list, and OnDelete and OnPrint refuse to
  // work.
  m_strSelected.clear();
  m_headerPlace.setCurrentIndex(0);
  m_footerPlace.setCurrentIndex(0);
  m_grouping.setCurrentIndex(0);
  for (QCheckBox* check : m_headChecks)
    check->setChecked(true);
  m_dayList.setChecked(true);
  m_portrait.setChecked(true);
  m_noBreak.setChecked(false);
  m_fields.Clear();
}

void CListGeneratorDlg::OnCopy()
{
  // Everything but the name stays in the controls, so the next save stores the shown definition
  // under a new name, and the list it was copied from is no longer the target.
  m_name.clear();
  m_strSelected.clear();
}

void CListGeneratorDlg::OnDelete()
{
  // The tests run from left to right, so the question appears only when the user may delete and a
  // stored list is selected.
  if (!MayChange() || m_strSelected.isEmpty()
      || ShowMessage(QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  if (!m_store.Remove(m_strSelected)) {
    ShowMessage(QStringLiteral("Die Liste konnte nicht gelöscht werden."), MB_OK | MB_ICONSTOP, kError);
    return;
  }
  m_names.Fill(m_store.Names());
  // m_strSelected may still name the removed list here; both branches replace it, by the first
  // remaining list or by the empty name of a new one.
  if (m_names.rowCount() > 0)
    SelectName(m_names.FirstName());
  else
    OnNew();
}

void CListGeneratorDlg::OnPrint()
{
  // RunReport is given a name and nothing from the controls, so a list must have been stored, and
  // changes not yet saved do not reach the report.
  if (m_strSelected.isEmpty()) {
    ShowMessage(QStringLiteral("Bitte speichern Sie die Liste, bevor Sie sie ausgeben."), MB_OK | MB_ICONSTOP, kError);
    return;
  }
  RunReport(m_strSelected, this);
  // The dialog closes even when the filter was cancelled, as RunReport returns no result.
  EndDialog(IDCANCEL);
}

int CListGeneratorDlg::OnNotify(int code, NotifyRecord& record)
{
  const int row = record.value[1];
  if (record.idFrom == IDC_LG_NAMES && code == NM_GRID_ROWCHANGED) {
    // A row outside the grid is ignored. The comparison with m_strSelected keeps a notice for the
    // list already shown from loading it again, which would discard unsaved changes.
    if (row >= 0 && row < m_names.rowCount() && m_names.GetCellText(0, row) != m_strSelected) {
      m_strSelected = m_names.GetCellText(0, row);
      LoadList();
    }
    return 1;
  }
  // Other notices of the names grid go to the base class too, since only its row change is dealt
  // with above.
  if (record.idFrom != IDC_LG_FIELDS)
    return CAppDialog::OnNotify(code, record);
  m_fields.OnLineNotice(code, record);
  return 1;
}

void CListGeneratorDlg::RunReport(const QString& name, QWidget* parent)
{
  // Stays 0, the grouping by persons, when the list cannot be read or lacks the column.
  int perPerson = 0;
  if (const auto definition = CReportDefStore(QStringLiteral("r")).Read(name))
    if (const auto found = definition->find(QStringLiteral("perperson")); found != definition->end())
      perPerson = LeadingInt(found->second);
  CFilterDlg filter(QString(), QString(), perPerson, 0, 0, parent);
  filter.m_strReportName = name;
  if (filter.DoModal() != IDOK)
    return;
  CReportRequest request;
  request.m_strName = name;
  request.m_nMode = 0;
  request.m_strFrom = filter.m_strFrom;
  request.m_strTo = filter.m_strTo;
  request.m_strText1 = filter.m_strProjectList;
  request.m_strText2 = filter.m_strProductiveProject;
  // The last node is handed to each AppendPerson call, so the list grows at its end without being
  // walked from the start.
  GroupPersonNode* tail = nullptr;
  for (const PersonEntry& entry : filter.CheckedPersons()) {
    // Department entries are the engine's to resolve into persons.
    if (perPerson == 0 && !PersonInPeriod(entry.fileNr, request.m_strFrom, request.m_strTo))
      continue;
    tail = AppendPerson(request.m_pPersons, tail, entry.fileNr, entry.name);
  }
  // When no checked entry is left after the period test, no report is opened and no message
  // appears.
  if (request.m_pPersons)
    OpenReportDocument(&request);
  // The list is freed as soon as OpenReportDocument returns, and request itself is a local.
  // Whatever the report needs after that call must have been copied during it.
  FreePersonList(request.m_pPersons);
}

void RegisterListGenerator()
{
  // Both strings are the names under which the shell finds these entries, so they must match what
  // its callers use. The lambda leaves the parent to RunReport's default, because a text call
  // passes only the list's name.
  RegisterModalDialog<CListGeneratorDlg>("CListGeneratorDlg");
  ShellRegistry().RegisterTextCall(QStringLiteral("CListGeneratorDlg::RunReport"),
                                   [](const QString& name) { CListGeneratorDlg::RunReport(name); });
}

/*
 * Edits deputy rules in two grids that list the same persons in the same order. m_persons,
 * m_deputies and the rows of both grids share one index, so none of them may be sorted or
 * shortened alone. SetDeputy changes a row in memory and marks it; OnOK sends the marked rows to
 * StoreStandIns and clears the marks of those accepted. The mark sits in column -1 of the rules
 * grid, whose row heading is hidden.
 */
#include "personnel/gui/StandInDlg.h"

#include "common/data/AccessRights.h"
#include "common/gui/RefusedStore.h"
#include "personnel/StandIns.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1107;
constexpr int kColumnWidth = 150;
const QString kRightKey = QStringLiteral("MPP000");

void SetUpGrid(CGridBase& grid, int columns)
{
  grid.SetColCount(columns);
  grid.horizontalHeader()->hide();
  grid.verticalHeader()->hide();
  for (int col = 0; col < columns; ++col)
    grid.setColumnWidth(col, kColumnWidth);
  grid.setSelectionBehavior(QAbstractItemView::SelectRows);
  grid.setSelectionMode(QAbstractItemView::SingleSelection);
  // For the two-column rules grid this is 2 * 150 + 20 = 320 pixels plus the frame on both sides,
  // for the choice grid 170 plus the frame.
  grid.setMinimumWidth(columns * kColumnWidth + 2 * grid.frameWidth() + 20);
}
} // namespace

CStandInDlg::CStandInDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Vertreterregelung"));
  BuildControls();
  MapCommand(IDC_SI_SELECT, BN_CLICKED, [this] { OnSelect(); });
  MapCommand(IDC_SI_REMOVE, BN_CLICKED, [this] { OnRemove(); });
}

void CStandInDlg::BuildControls()
{
  // The arrows follow the layout: left brings a person from the choice grid into the rules, right
  // takes a deputy out of them.
  m_btnSelect.setText(QStringLiteral("←"));
  m_btnSelect.setToolTip(QStringLiteral("selektieren"));
  m_btnRemove.setText(QStringLiteral("→"));
  m_btnRemove.setToolTip(QString::fromUtf8("löschen"));
  m_btnOk.setText(QString::fromUtf8("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  auto* moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(AddControl(IDC_SI_SELECT, &m_btnSelect));
  moves->addWidget(AddControl(IDC_SI_REMOVE, &m_btnRemove));
  moves->addStretch();
  auto* grids = new QGridLayout;
  grids->addWidget(new QLabel(QStringLiteral("Mitarbeiter")), 0, 0);
  grids->addWidget(new QLabel(QStringLiteral("Vertreter")), 0, 1);
  grids->addWidget(new QLabel(QString::fromUtf8("verfügbare Mitarbeiter")), 0, 3);
  // Spans two layout columns, so that the labels for person and deputy both stand above this one
  // grid.
  grids->addWidget(AddControl(IDC_SI_RULES, &m_rules), 1, 0, 1, 2);
  grids->addLayout(moves, 1, 2);
  grids->addWidget(AddControl(IDC_SI_CHOICE, &m_choice), 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  GiveCommonSize({&m_btnOk, &m_btnCancel});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grids, 1);
  layout->addLayout(buttons);
}

void CStandInDlg::OnInitDialog()
{
  m_nAccessLevel = GetAccessLevel(kRightKey);
  // Without access the dialog ends before persons or rules are read.
  if (m_nAccessLevel == kNoAccess) {
    EndDialog(IDCANCEL);
    return;
  }
  SetUpGrid(m_rules, 2);
  SetUpGrid(m_choice, 1);
  m_persons = SelectorPersons();
  const QHash<QString, StandInRule> rules = ReadStandIns();
  const int count = static_cast<int>(m_persons.size());
  m_rules.setRowCount(count);
  m_choice.setRowCount(count);
  m_deputies.assign(count, QString());
  for (int row = 0; row < count; ++row) {
    const PersonEntry& person = m_persons[row];
    m_rules.SetCellText(0, row, person.name);
    m_choice.SetCellText(0, row, person.name);
    // The rule is found by file number, not by name. A person without a rule keeps the empty
    // deputy set by assign above.
    if (const auto rule = rules.constFind(person.fileNr); rule != rules.constEnd()) {
      m_deputies[row] = rule->deputyFileNr;
      // A deputy that is gone shows by number.
      m_rules.SetCellText(1, row, rule->deputyName.isEmpty() ? rule->deputyFileNr : rule->deputyName);
    }
    // Gives every row a defined mark, after its texts are filled from the stored rules.
    MarkRow(row, false);
  }
  m_btnSelect.setEnabled(FullAccess());
  m_btnRemove.setEnabled(FullAccess());
  m_btnOk.EnableButton(false);
  EnableVisualStyle(true);
}

void CStandInDlg::MarkRow(int row, bool changed) { m_rules.SetCellText(-1, row, changed ? "1" : "0"); }

bool CStandInDlg::IsRowChanged(int row) const { return m_rules.GetCellText(-1, row) == QLatin1String("1"); }

void CStandInDlg::SetDeputy(const QString& fileNr, const QString& name)
{
  const int row = m_rules.currentRow();
  // currentRow is -1 while no row is chosen. The access test is repeated here, so both buttons'
  // handlers pass through it.
  if (!FullAccess() || row < 0 || row >= m_rules.rowCount())
    return;
  m_deputies[row] = fileNr;
  m_rules.SetCellText(1, row, name);
  // Marks the row even when the same deputy is chosen again; there is no comparison with the
  // former one.
  MarkRow(row, true);
  // Moving on lets repeated clicks fill one row after another: with three rows the choice goes
  // from row 0 to 1 to 2 and then stays on 2.
  if (row + 1 < m_rules.rowCount())
    m_rules.setCurrentCell(row + 1, 0);
  m_btnOk.EnableButton(true);
}

void CStandInDlg::OnSelect()
{
  const int choice = m_choice.currentRow();
  // The row of the choice grid is the index into m_persons, so two persons of one name still give
  // different file numbers.
  if (choice >= 0 && choice < static_cast<int>(m_persons.size()))
    SetDeputy(m_persons[choice].fileNr, m_persons[choice].name);
}

// An empty file number is how a removed deputy is passed on to the store.
void CStandInDlg::OnRemove() { SetDeputy(QString(), QString()); }

void CStandInDlg::OnOK()
{
  if (!FullAccess())
    return;
  std::vector<StandInChange> changes;
  // An empty deputy goes along like any other change, so a removal is stored by the same path.
  for (int row = 0; row < m_rules.rowCount(); ++row)
    if (IsRowChanged(row))
      changes.push_back({m_persons[row].fileNr, m_deputies[row]});
  std::vector<StandInChange> refused;
  DbError error;
  // On a failure the marks and the button stay as they are, so the user can press it again with
  // the same changes.
  if (!StoreStandIns(changes, refused, &error)) {
    TellStoreFailure(error, QString::fromUtf8("Die Vertreterregelung konnte nicht gespeichert werden."));
    return;
  }
  QStringList refusedNames;
  for (int row = 0; row < m_rules.rowCount(); ++row) {
    if (!IsRowChanged(row))
      continue;
    // Refused rows are recognised by the person's file number and keep their mark. If rows 1, 4
    // and 6 were changed and 4 was refused, 1 and 6 are cleared and the next store sends only row
    // 4.
    const bool wasRefused = std::any_of(refused.begin(), refused.end(),
                                        [&](const StandInChange& change) { return change.fileNr == m_persons[row].fileNr; });
    MarkRow(row, wasRefused);
    if (wasRefused)
      refusedNames << m_persons[row].name;
  }
  if (!refusedNames.isEmpty()) {
    ShowMessage(QString::fromUtf8("Nicht gespeichert, weil die Person oder ihr Vertreter nicht mehr im Personalstamm "
                                  "ist:\n")
                    + refusedNames.join(QLatin1Char('\n')),
                MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    // Leaves before the button is disabled, because marked rows are still waiting.
    return;
  }
  m_btnOk.EnableButton(false);
}

// The grids' notices change nothing here.
int CStandInDlg::OnNotify(int, NotifyRecord&) { return 1; }

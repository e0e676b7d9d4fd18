/*
 * Shows the active persons as approvers, each with a substitute and an end date, and stores a row
 * as soon as one of its cells has been edited; there is no button for saving. OnInitDialog builds
 * the choice texts and the map from text to file number, and StoreRow uses that map to turn a
 * picked text back into a number. m_substitutes holds the number for each row, so the displayed
 * text is not needed to identify a substitute already set.
 */
#include "personnel/gui/Substitution.h"

#include "common/data/AccessRights.h"
#include "common/format/DateUtil.h"
#include "common/gui/Notify.h"
#include "common/gui/RefusedStore.h"
#include "personnel/Substitutions.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1420;
constexpr int kRowHeight = 16;
const QString kRightKey = QStringLiteral("MPP000");
const QString kDateMask = QStringLiteral("99.99.99");
} // namespace

CSubstitution::CSubstitution(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Antragsvertretung"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AddControl(IDC_SUBST_GRID, &m_grid), 1);
  layout->addLayout(buttons);
}

void CSubstitution::SetUpGrid()
{
  m_grid.SetColCount(3);
  m_grid.setEditTriggers(QAbstractItemView::AnyKeyPressed);  // typing edits as a double click does
  m_grid.SetCellText(kColApprover, -1, QStringLiteral("Genehmiger"));
  m_grid.SetCellText(kColSubstitute, -1, QStringLiteral("Vertreter"));
  m_grid.SetCellText(kColTo, -1, QStringLiteral("bis"));
  m_grid.SetLayoutColumnWidth(kColApprover, 200);
  m_grid.SetLayoutColumnWidth(kColSubstitute, 200);
  m_grid.SetLayoutColumnWidth(kColTo, 90);
  m_grid.verticalHeader()->setDefaultSectionSize(kRowHeight);
  m_grid.verticalHeader()->hide();
  m_grid.EnableRowHighlight(false);
  // The three columns take 200 + 200 + 90 = 490 of the 500 units; at a scale of 1 the minimum
  // width is 530.
  m_grid.setMinimumWidth(static_cast<int>(500 * m_grid.WidthScale()) + 30);
}

void CSubstitution::OnInitDialog()
{
  m_nAccessLevel = GetAccessLevel(kRightKey);
  if (m_nAccessLevel == kNoAccess) {
    EndDialog(IDCANCEL);
    return;
  }
  DbError error;
  // A failure is reported, but the dialog goes on and still lists the persons.
  if (!EnsureSubstitutionTable(&error))
    ShowMessage(QString::fromUtf8("Die Tabelle der Vertretungen konnte nicht angelegt werden:\n") + error.message,
                MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
  SetUpGrid();
  const std::vector<ActivePerson> persons = ReadActivePersons();
  // Persons of one name are told apart by their number in the choice.
  QHash<QString, int> nameCount;
  // Counted in a pass of its own, since whether a name needs its number depends on the whole list.
  for (const ActivePerson& person : persons)
    ++nameCount[person.name];
  // The entry for no substitute is not put into m_choiceNumbers, so looking it up gives an empty
  // file number.
  QString choices = kNone + QLatin1Char('\n');
  m_choiceNumbers.clear();
  for (const ActivePerson& person : persons) {
    // Two persons called Meier with the numbers 12 and 34 appear as "Meier (12)" and "Meier (34)",
    // while a name that occurs once stays plain. This keeps the keys of the map apart.
    const QString choice =
      nameCount.value(person.name) > 1 ? QStringLiteral("%1 (%2)").arg(person.name, person.fileNr) : person.name;
    m_choiceNumbers.insert(choice, person.fileNr);
    choices += choice + QLatin1Char('\n');
  }
  const QHash<QString, SubstitutionRule> rules = ReadSubstitutions();
  const int count = static_cast<int>(persons.size());
  m_grid.setRowCount(count);
  m_substitutes.assign(count, QString());
  for (int row = 0; row < count; ++row) {
    const ActivePerson& person = persons[row];
    m_grid.SetCellText(kColApprover, row, person.name);
    // The hidden row heading keeps the approver's file number as it was read; StoreRow takes it
    // from there.
    m_grid.SetCellText(-1, row, person.fileNr);
    if (FullAccess()) {
      m_grid.SetCellType(kColSubstitute, row, CGridBase::CELLTYPE_DROPLIST, choices);
      m_grid.SetCellMask(kColTo, row, kDateMask);
    }
    // The rules are looked up by the number without leading zeros: "0042" becomes 42 and then
    // "42".
    const auto rule = rules.constFind(QString::number(person.fileNr.toLongLong()));
    if (rule == rules.constEnd())
      continue;
    m_substitutes[row] = rule->substituteFileNr;
    const QString name = rule->substituteName.isEmpty() ? rule->substituteFileNr : rule->substituteName;
    // Built in the same form as the choices, so a substitute whose name is shared shows the same
    // text as in the drop list.
    m_grid.SetCellText(kColSubstitute, row,
                       nameCount.value(name) > 1 ? QStringLiteral("%1 (%2)").arg(name, rule->substituteFileNr) : name);
    m_grid.SetCellText(kColTo, row, DateToDisplay(rule->toDate));
  }
  EnableVisualStyle(true);
}

void CSubstitution::StoreRow(int row, int col)
{
  if (!FullAccess() || row < 0 || row >= static_cast<int>(m_substitutes.size()))
    return;
  // Only an edit of this column looks up the number. After an edit of the date the number from
  // m_substitutes stands, even if the substitute shown is not among the choices.
  if (col == kColSubstitute)
    m_substitutes[row] = m_choiceNumbers.value(m_grid.GetCellText(kColSubstitute, row));
  const QString text = m_grid.GetCellText(kColTo, row);
  // A substitute picked before the date waits in m_substitutes; entering the date then stores both
  // together.
  if (IsBlankDateText(text))
    return;
  const QString date = DisplayToFullDate(text);
  if (date.isEmpty()) {
    ShowMessage(QString::fromUtf8("„%1“ ist kein gültiges Datum (TT.MM.JJ). Die Vertretung bleibt unverändert.")
                  .arg(text),
                MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
    return;
  }
  DbError error;
  if (!StoreSubstitution(m_grid.GetCellText(-1, row), m_substitutes[row], date, &error))
    TellStoreFailure(error, QString::fromUtf8("Die Vertretung konnte nicht gespeichert werden."));
}

int CSubstitution::OnNotify(int code, NotifyRecord& record)
{
  // The notice counts columns from 1 but is used here with its row unchanged: an edited date cell
  // brings 3, and 3 - 1 = 2 is passed on as the column.
  if (code == NM_GRID_CELLEDITED)
    StoreRow(record.value[1], record.value[0] - 1);
  else if (code == NM_GRID_DCLICKED && FullAccess() && m_grid.currentColumn() != kColApprover)
    m_grid.StartEdit();
  return 1;
}

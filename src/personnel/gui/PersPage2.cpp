/*
 * Fills the boxes of the personal-data page from the sheet's record and writes them back after
 * checking the dates. On activation the stored YYYYMMDD dates are turned into dotted text;
 * StoreToSheet turns them back, tests all four and only then touches the record. Field tables
 * pairing control ids with record members drive both directions, so a field added to a table is
 * both shown and stored. Changes arrive in OnModified, which ignores those made while m_nFilling
 * is above zero and otherwise enables the sheet's OK.
 */
#include "personnel/gui/PersPage2.h"

#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"
#include "common/gui/MaskedEdit.h"
#include "personnel/gui/PersSheet.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <iterator>
#include <tuple>

namespace {
// The fixed places of this mask carry the conversions below: day at 0, month at 3, year at 6.
const QString kDateMask = QStringLiteral("AA.AA.AAAA");

// The four dates in the order of the year test, with their record fields.
struct PersonalDate {
  int id;
  // A pointer to member, so one loop can read or write the field of whichever record it is given,
  // as r.*field.
  QString PersonRecord::*field;
  bool leaving;
};
// StoreToSheet keeps its converted dates in an array with the same indexes, and the first entry
// that fails gets the message and the focus.
const PersonalDate kDates[] = {
  {IDC_PERS2_BIRTHDAY, &PersonRecord::birthday, false},
  {IDC_PERS2_ENTRY, &PersonRecord::entry, false},
  {IDC_PERS2_LEAVE, &PersonRecord::leave, true},
  {IDC_PERS2_PROBATION, &PersonRecord::probation, false},
};

// The plain text boxes and their record fields.
const std::pair<int, QString PersonRecord::*> kTexts[] = {
  {IDC_PERS2_STREET, &PersonRecord::street},         {IDC_PERS2_TOWN, &PersonRecord::town},
  {IDC_PERS2_TELEPHONE, &PersonRecord::telephone},   {IDC_PERS2_WAGEINTERN, &PersonRecord::wageIntern},
  {IDC_PERS2_WAGEEXTERN, &PersonRecord::wageExtern}, {IDC_PERS2_FREE1, &PersonRecord::free1},
  {IDC_PERS2_FREE2, &PersonRecord::free2},           {IDC_PERS2_FREE3, &PersonRecord::free3},
};

// Labels the language table may replace.
const std::pair<int, const char*> kLabelKeys[] = {
  {1232, "ID000155"}, {1233, "ID000156"}, {1234, "ID000157"}, {1235, "ID000162"}, {1236, "ID000163"},
  {1237, "ID000164"}, {1291, "ID000150"}, {1276, "ID000372"}, {1277, "ID000373"}, {1278, "ID000374"},
};

// Stored "20240315" becomes "15.03.2024"; a blank date gives an empty text instead of two lone
// dots.
QString DisplayedDate(const QString& date)
{
  if (date.trimmed().isEmpty())
    return QString();
  return date.mid(6, 2) + QLatin1Char('.') + date.mid(4, 2) + QLatin1Char('.') + date.left(4);
}
} // namespace

QString StoredPersonalDate(const QString& text, bool leaving)
{
  // Blanks go only from the leaving date, so that its empty box shrinks to ".." and is caught
  // below. In a partly filled one the slices shift: "1 .03.2024" becomes "1.03.2024", no longer
  // yields eight digits and is refused by the later tests.
  const QString box = leaving ? QString(text).remove(QLatin1Char(' ')) : text;
  if (leaving && (box.isEmpty() || box == QLatin1String("..")))
    return QString();
  // "15.03.2024" gives "2024" + "03" + "15".
  return box.mid(6, 4) + box.mid(3, 2) + box.mid(0, 2);
}

// A year typed as "0024" counts as 24 and is refused, as is 1899, while 1900 passes. A missing
// year counts as 0 and passes here even if day and month are filled; IsRealPersonalDate then
// refuses it because of the blanks.
bool IsAcceptedYear(const QString& date)
{
  const int year = LeadingInt(date.left(4).trimmed());
  return year == 0 || year >= 1900;
}

bool IsRealPersonalDate(const QString& date)
{
  // Eight digits are not enough: "20240229" passes, "20230229" does not, since that year has no 29
  // February. Blank dates pass, so no date is compulsory.
  return date.trimmed().isEmpty() || (IsAllDigits(date) && date.size() == 8 && StoredToQDate(date).isValid());
}

CPersPage2::CPersPage2(CPersSheet& sheet)
    : CPersPage(1070, QStringLiteral("Pers. Daten"), sheet)
{
  auto* grid = new QGridLayout(this);
  const auto label = [this, grid](int id, const char* text, int row, int column) {
    grid->addWidget(AddControl(id, new QLabel(QString::fromUtf8(text), this)), row, column);
  };
  const auto edit = [this, grid](int id, QLineEdit* box, int row, int column) {
    grid->addWidget(AddControl(id, box), row, column);
    // Texts set by the page itself can come this way too, which is why OnSetActive raises
    // m_nFilling around its fill.
    MapCommand(id, EN_CHANGE, [this] { OnModified(); });
  };
  label(1232, "Straße :", 0, 0);
  edit(IDC_PERS2_STREET, new QLineEdit(this), 0, 1);
  label(1233, "Ort :", 1, 0);
  edit(IDC_PERS2_TOWN, new QLineEdit(this), 1, 1);
  label(1234, "Telefon :", 2, 0);
  edit(IDC_PERS2_TELEPHONE, new QLineEdit(this), 2, 1);
  const std::tuple<int, int, const char*> dates[] = {
    {1235, IDC_PERS2_BIRTHDAY, "Geb.-Datum :"}, {1236, IDC_PERS2_ENTRY, "Eintrittsdatum :"},
    {1279, IDC_PERS2_PROBATION, "Probezeit :"}, {1237, IDC_PERS2_LEAVE, "Austrittsdatum :"}};
  int row = 3;
  for (const auto& [labelId, id, text] : dates) {
    label(labelId, text, row, 0);
    auto* box = new CMaskedEdit(this);
    box->SetMask(kDateMask);
    // The label has already used this row; the increment takes effect for the next date, and after
    // the loop row stands at the first free line.
    edit(id, box, row++, 1);
  }
  label(1280, "Urlaubsverr.", row, 0);
  auto* basis = AddControl(IDC_PERS2_VACATIONBASIS, new QComboBox(this));
  // The position in this list is the number kept in vacationBasis, so the entries must not be
  // reordered.
  basis->addItems({"Nach Kalenderjahr", "Nach Geburtstag", "Nach Eintrittsdatum"});
  grid->addWidget(basis, row++, 1);
  MapCommand(IDC_PERS2_VACATIONBASIS, CBN_SELCHANGE, [this] { OnModified(); });
  label(1276, "Frei 1 :", row, 0);
  edit(IDC_PERS2_FREE1, new QLineEdit(this), row++, 1);
  label(1277, "Frei 2 :", row, 0);
  edit(IDC_PERS2_FREE2, new QLineEdit(this), row++, 1);
  label(1278, "Frei 3 :", row, 0);
  edit(IDC_PERS2_FREE3, new QLineEdit(this), row++, 1);
  auto* wages = AddControl(1291, new QGroupBox(QStringLiteral("Stundenlohn"), this));
  auto* wageGrid = new QGridLayout(wages);
  wageGrid->addWidget(new QLabel(QStringLiteral("Intern:"), wages), 0, 0);
  wageGrid->addWidget(AddControl(IDC_PERS2_WAGEINTERN, new QLineEdit(wages)), 0, 1);
  wageGrid->addWidget(new QLabel(QStringLiteral("Extern:"), wages), 1, 0);
  wageGrid->addWidget(AddControl(IDC_PERS2_WAGEEXTERN, new QLineEdit(wages)), 1, 1);
  // The wage boxes sit in the group's own grid and bypass the edit helper, so their change command
  // is mapped here.
  for (int id : {IDC_PERS2_WAGEINTERN, IDC_PERS2_WAGEEXTERN})
    MapCommand(id, EN_CHANGE, [this] { OnModified(); });
  grid->addWidget(wages, 0, 2, 3, 1);
  auto* note = AddControl(IDC_PERS2_NOTE, new QPlainTextEdit(this));
  connect(note, &QPlainTextEdit::textChanged, this, [this] { OnModified(); });
  grid->addWidget(note, 3, 2, 4, 1);
  grid->setRowStretch(row, 1);
}

void CPersPage2::OnInitDialog()
{
  for (const auto& [id, key] : kLabelKeys)
    TranslateItem(id, QString::fromLatin1(key));
}

void CPersPage2::OnSetActive()
{
  CPersPage::OnSetActive();
  const PersonRecord& r = m_sheet.Record();
  // A counter instead of a flag, so that nested fills would still end at zero; each increment
  // needs its decrement or the page would stop noticing the user's changes.
  ++m_nFilling;
  for (const PersonalDate& date : kDates) {
    auto* box = static_cast<CMaskedEdit*>(GetDlgItem(date.id));
    box->SetMask(kDateMask);
    box->SetInputText(DisplayedDate(r.*date.field));
  }
  for (const auto& [id, field] : kTexts)
    SetDlgItemText(id, r.*field);
  // A number outside the list is pulled to its nearest end, 7 to 2 and -1 to 0, and the next
  // StoreToSheet writes the pulled value into the record.
  static_cast<QComboBox*>(GetDlgItem(IDC_PERS2_VACATIONBASIS))->setCurrentIndex(std::clamp(r.vacationBasis, 0, 2));
  static_cast<QPlainTextEdit*>(GetDlgItem(IDC_PERS2_NOTE))->setPlainText(r.note);
  --m_nFilling;
}

// Works in two halves: convert and test everything, then write. A false return therefore leaves
// the record as it was, with the focus on the offending box.
bool CPersPage2::StoreToSheet()
{
  // Without this the unfilled boxes, or those of another person, would overwrite the record. True,
  // because there is nothing to object to.
  if (!m_bShown)
    return true;
  QString stored[std::size(kDates)];
  for (size_t i = 0; i < std::size(kDates); ++i)
    stored[i] = StoredPersonalDate(static_cast<CMaskedEdit*>(GetDlgItem(kDates[i].id))->GetInputText(), kDates[i].leaving);
  // The year test runs over all four dates before the calendar test starts, so a wrong year in the
  // last date is reported ahead of an impossible day in the first.
  for (size_t i = 0; i < std::size(kDates); ++i)
    if (!IsAcceptedYear(stored[i])) {
      ShowMessage(QStringLiteral("Falsche Jahreszahl. Achten Sie bitte darauf, dass die Jahreszahl 4-stellig ist."));
      GetDlgItem(kDates[i].id)->setFocus();
      return false;
    }
  for (size_t i = 0; i < std::size(kDates); ++i)
    if (!IsRealPersonalDate(stored[i])) {
      ShowMessage(QStringLiteral("Fehlerhafte Eingabe"), MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
      GetDlgItem(kDates[i].id)->setFocus();
      return false;
    }
  // Nothing below can refuse any more, so the record takes the page's values as a whole.
  PersonRecord& r = m_sheet.Record();
  for (size_t i = 0; i < std::size(kDates); ++i)
    r.*kDates[i].field = stored[i];
  for (const auto& [id, field] : kTexts)
    r.*field = GetDlgItemText(id);
  // A combo box without a selection reports -1, which is stored as 0, the calendar year.
  r.vacationBasis = std::max(0, static_cast<QComboBox*>(GetDlgItem(IDC_PERS2_VACATIONBASIS))->currentIndex());
  r.note = static_cast<QPlainTextEdit*>(GetDlgItem(IDC_PERS2_NOTE))->toPlainText();
  return true;
}

void CPersPage2::OnPersonLoaded()
{
  CPersPage::OnPersonLoaded();
  // Changes noted for the previous person must not count for the one now loaded.
  m_bModified = false;
}

void CPersPage2::OnNewPerson()
{
  CPersPage::OnNewPerson();
  m_bModified = false;
}

void CPersPage2::OnModified()
{
  // Besides the page's own fills, changes at an access level other than 0 are ignored, so they
  // never enable OK from here.
  if (m_nFilling > 0 || m_sheet.AccessLevel() != 0)
    return;
  m_bModified = true;
  m_sheet.EnableOK(true);
}

/*
 * Computes a person's vacation account and shows it as one grid row per vacation year. Reload is
 * the centre: it works out the kind of vacation year, has the years calculated into m_years and
 * passes each to ShowYear; loading a person, a rebuild and the refresh notice all lead to it. The
 * grid and the rebuild action can be supplied from outside through SetVacationPageParts, which has
 * to happen before the page is constructed. Without them the page falls back to a plain read-only
 * grid and hides the button.
 */
#include "personnel/gui/PersPage4.h"

#include "calc/CalcHelper.h"
#include "common/data/AccessRights.h"
#include "common/data/LangText.h"
#include "personnel/gui/PersSheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1072;
constexpr int kColumns = 10;
constexpr int kRowHeight = 16;
constexpr int kHeadingRowHeight = 20;
constexpr int kSideWidth = 40;
// Layout widths, which the grid scales; the side heading is scaled by hand in SetUpGrid.
constexpr int kWidths[kColumns] = {45, 45, 40, 40, 40, 40, 50, 50, 50, 40};
const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kDarkBlue(0, 0, 220);

// A static inside a function exists from the first call on, so the parts can be set however early
// without depending on the order in which globals are initialised.
VacationGridFactory& GridFactory()
{
  static VacationGridFactory factory;
  return factory;
}

VacationRebuild& Rebuild()
{
  static VacationRebuild rebuild;
  return rebuild;
}

// A heading text, or its language text when the table has the key.
QString Heading(const char* key, const char* text) { return LangTextOr(key, QString::fromUtf8(text)); }

// Six decimals, cut after the second.
QString Figure(double value)
{
  // The figure is cut, not rounded: 2.999 becomes "2.999000" and then "2.99".
  QString text = QString::asprintf("%f", value);
  CCalcHelper::CutToTwoDecimals(text);
  return text;
}
} // namespace

// The page reads the factory and decides on the button once, in its constructor, so later calls do
// not change the grid or button of an existing page.
void SetVacationPageParts(VacationGridFactory grid, VacationRebuild rebuild)
{
  GridFactory() = std::move(grid);
  Rebuild() = std::move(rebuild);
}

QString VacationYearLabel(int year, int basis)
{
  // A year that does not follow the calendar spans two: 2024 gives "24/25" and 1999 gives "99/00",
  // the remainder keeping both halves at two digits.
  return basis == 0 ? QString::number(year) : QString::asprintf("%02d/%02d", year % 100, (year + 1) % 100);
}

CPersPage4::CPersPage4(CPersSheet& sheet)
    : CPersPage(kTemplate, QStringLiteral("Urlaubskonto"), sheet)
{
  if (GridFactory())
    m_grid = GridFactory()(*this);
  // Also covers a factory that returns no grid, so m_grid is never null after this point.
  if (!m_grid) {
    m_grid = std::make_unique<CGridBase>();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  m_btnRebuild.setText(Heading("ID000166", "&Neuaufbau Urlaub"));
  m_btnRebuild.setVisible(static_cast<bool>(Rebuild()));
  MapCommand(IDC_PERS4_REBUILD, BN_CLICKED, [this] { OnRebuild(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AddControl(IDC_PERS4_REBUILD, &m_btnRebuild));
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  // The layout makes the page the grid's Qt parent while m_grid goes on owning it. That is no
  // double delete: members are destroyed before the widget base deletes its children, and a
  // destroyed child has left its parent's list.
  layout->addWidget(AddControl(IDC_PERS4_GRID, m_grid.get()), 1);
  layout->addLayout(buttons);
}

CPersPage4::~CPersPage4() = default;

QString CPersPage4::FileNr() const { return m_sheet.Record().fileNr; }

// An empty result means the account may not be edited. Unlike FileNr it takes the number from the
// person as loaded, not from the record being edited, and demands full access and a stored person.
QString CPersPage4::EditableFileNr() const
{
  if (m_sheet.AccessLevel() != kFullAccess || m_sheet.IsNewPerson() || m_sheet.Loaded().recNo < 0)
    return QString();
  return m_sheet.Loaded().fileNr;
}

void CPersPage4::OnInitDialog()
{
  SetUpGrid();
  Reload();
}

// Headings use negative rows, -2 above -1. Columns 0 to 3 form two pairs under a joined upper
// heading; columns 4 to 9 have one heading each, joined across both rows.
void CPersPage4::SetUpGrid()
{
  CGridBase& grid = *m_grid;
  grid.SetColCount(kColumns);
  grid.SetHeadingRowCount(2);
  grid.SetHeadingRowHeight(-2, kHeadingRowHeight);
  grid.SetHeadingRowHeight(-1, kHeadingRowHeight);
  grid.verticalHeader()->setDefaultSectionSize(kRowHeight);
  grid.verticalHeader()->setFixedWidth(static_cast<int>(kSideWidth * grid.WidthScale()));
  for (int col = 0; col < kColumns; ++col)
    grid.SetLayoutColumnWidth(col, kWidths[col]);
  grid.SetCellText(0, -2, Heading("ID000168", "Anspruch"));
  grid.JoinCells(0, -2, 1, -2);
  grid.SetCellText(0, -1, Heading("ID000176", "Übertr"));
  grid.SetCellText(1, -1, Heading("ID000177", "Akt"));
  grid.SetCellText(2, -2, Heading("ID000169", "Zusatz"));
  grid.JoinCells(2, -2, 3, -2);
  grid.SetCellText(2, -1, QStringLiteral("+") + Heading("ID000167", "Jahr"));
  grid.SetCellText(3, -1, QStringLiteral("+") + Heading("ID000177", "Akt"));
  const std::pair<const char*, const char*> whole[] = {{"ID000170", "Korr."},   {"ID000171", "Gesamt"},
                                                       {"ID000172", "Genomm."}, {"ID000174", "davon Alt"},
                                                       {"ID000173", "Verplant"}, {"ID000175", "Rest"}};
  for (int i = 0; i < 6; ++i) {
    // The six entries fill columns 4 to 9, so their order must match that of the figures in
    // ShowYear.
    grid.SetCellText(4 + i, -2, Heading(whole[i].first, whole[i].second));
    grid.JoinCells(4 + i, -2, 4 + i, -1);
  }
}

void CPersPage4::OnPersonLoaded()
{
  CPersPage::OnPersonLoaded();
  if (IsInitialised())
    Reload();
}

// A person not yet stored has no account to show.
void CPersPage4::OnNewPerson()
{
  CPersPage::OnNewPerson();
  m_years.clear();
  m_grid->setRowCount(0);
}

// The account is recalculated each time rather than read back, from the sheet's current record.
void CPersPage4::Reload()
{
  m_grid->setRowCount(0);
  const PersonRecord& person = m_sheet.Record();
  // The same basis goes into the calculation and the year labels, so the two cannot disagree.
  const int basis = VacationYearMode(person.vacationBasis, person.birthday, person.entry);
  const CVacationDeadline deadline = ReadVacationDeadline(person.department);
  m_years.clear();
  CCalcHelper::CalcVacation(nullptr, person.startCyc, person.fileNr, person.birthday, person.entry, person.probation,
                            deadline.monthDay, deadline.minimum, m_years, basis);
  // The rows must exist before ShowYear writes into them.
  m_grid->setRowCount(static_cast<int>(m_years.size()));
  for (int row = 0; row < static_cast<int>(m_years.size()); ++row)
    ShowYear(row, m_years[row], basis);
  m_grid->RedrawAll();
}

void CPersPage4::ShowYear(int row, const CVacationYear& year, int basis)
{
  CGridBase& grid = *m_grid;
  // One entry per column in heading order. Red marks a negative correction or remainder, blue an
  // entitlement that was overridden; taken and planned days are each the sum of two parts.
  const std::pair<double, QColor> cells[kColumns] = {
    {year.takeover, kBlack},
    {year.entitlement, year.overridden ? kBlue : kBlack},
    {year.serviceExtra + year.ageExtra, kBlack},
    {year.Add, kBlack},
    {year.Correction, year.Correction < 0 ? kRed : kBlack},
    {year.total, kBlack},
    {year.Taken + year.TakenBef, kBlack},
    {year.fromLeft, kBlack},
    {year.Planed + year.PlanedBef, kBlack},
    {year.left, year.left < 0 ? kRed : kDarkBlue},
  };
  const QColor back = row % 2 == 0 ? QColor(240, 240, 255) : QColor(230, 230, 255);
  for (int col = 0; col < kColumns; ++col) {
    grid.SetCellText(col, row, Figure(cells[col].first));
    // Used without a null check, so it relies on the text having been set first, which gives the
    // cell its item.
    QTableWidgetItem* item = grid.item(row, col);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setForeground(cells[col].second);
    item->setBackground(back);
  }
  grid.SetCellText(-1, row, VacationYearLabel(year.year, basis));
  grid.verticalHeaderItem(row)->setForeground(kDarkBlue);
}

void CPersPage4::OnRebuild()
{
  // Only a result other than 0 leads to a new calculation; after 0 the account stays as shown.
  if (Rebuild() && Rebuild()(this, FileNr(), m_sheet.Record().department) != 0)
    Reload();
}

// Notice 1000 comes from the sheet after a save and from the grid after
// an entry; both recompute the account.
int CPersPage4::OnNotify(int code, NotifyRecord& record)
{
  if (code != NM_PERS_REFRESH_VACATION)
    return CPersPage::OnNotify(code, record);
  // Before set-up there is no grid to refill, and OnInitDialog will calculate anyway; the notice
  // still counts as handled.
  if (IsInitialised())
    Reload();
  return 1;
}

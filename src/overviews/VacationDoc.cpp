/*
 * Builds a list with one row per ticked person, holding the figures of a single vacation year.
 * ChoosePersons() gets the persons from the filter dialog and can be replaced in a derived class;
 * BuildRows() then looks each one up in PersStam, has the vacation years calculated and picks the
 * one that today falls in. Values meet their headings by position alone, so kColumns and
 * YearTexts() must keep the same order.
 */
#include "overviews/VacationDoc.h"

#include "calc/CalcHelper.h"
#include "calc/VacationYear.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/format/DateUtil.h"
#include "common/gui/FilterDlg.h"
#include "common/gui/WaitCursor.h"
#include "overviews/ListProgress.h"
#include "platform/MessageBox.h"

#include <algorithm>

namespace {
struct VacationColumn {
  const char* heading;
  int width;
};
constexpr VacationColumn kColumns[] = {
  {"Name", 30},  {"Übertr.", 10}, {"Akt", 10},     {"+Jahr", 10},    {"+Akt", 10}, {"Korr.", 10},
  {"Gesamt", 10}, {"Genomm.", 10}, {"davon Alt", 10}, {"Verplant", 10}, {"Rest", 10},
};

// The ten value texts of a vacation year, from the carry-over to the rest.
QStringList YearTexts(const CVacationYear& year)
{
  // Ten values for the ten columns after the name. The extras for age and service share one
  // column, and taken and planned days each add their "Bef" part.
  const double values[] = {year.takeover, year.entitlement, year.ageExtra + year.serviceExtra, year.Add,
                           year.Correction, year.total, year.Taken + year.TakenBef, year.fromLeft,
                           year.Planed + year.PlanedBef, year.left};
  QStringList texts;
  for (double value : values)
    texts << VacationDaysText(value);
  return texts;
}

CVacationDeadline DeadlineOf(int department)
{
  return theDatabase.DescribeTable(QStringLiteral("Deps")) ? ReadVacationDeadline(department) : CVacationDeadline{};
}
} // namespace

QString VacationDaysText(double days)
{
  // "%f" writes six decimals and the rest is cut, not rounded: 1.999 becomes "1.999000" and then
  // "1.99".
  QString text = QString::asprintf("%f", days);
  CCalcHelper::CutToTwoDecimals(text);
  return text;
}

bool CVacationDoc::OnNewDocument()
{
  return BuildOverview();
}

bool CVacationDoc::BuildOverview()
{
  // A cancelled dialog gives no persons, so the document still opens, with header and columns but
  // no rows.
  return BuildRows(ChoosePersons());
}

std::vector<PersonEntry> CVacationDoc::ChoosePersons()
{
  CFilterDlg filter(QString(), QString(), 0, 0, 0);
  filter.m_bHidePeriod = true;
  if (filter.DoModal() != IDOK)
    return {};
  return filter.CheckedPersons();
}

bool CVacationDoc::BuildRows(const std::vector<PersonEntry>& persons)
{
  WaitCursor wait;
  const QString today = GetToday();
  m_header.m_strTitle = QStringLiteral("Urlaubsübersicht für ") + today.left(4);
  m_header.m_strDateLine = QStringLiteral("Datum: ") + DateToDisplay(today);
  for (const VacationColumn& column : kColumns) {
    // Before AddColumn() runs, m_nColumns is the index of the column about to be added; only the
    // name, at 0, stays left-aligned.
    m_rightAligned[size_t(m_nColumns)] = m_nColumns > 0;
    AddColumn(QString::fromUtf8(column.heading), QString(), column.width);
  }

  CDbTable staff;
  if (!staff.Open(QStringLiteral("PersStam")) || !staff.SetIndex(QStringLiteral("TFilenr")))
    return true;
  CListProgress progress(m_header.m_strTitle, int(persons.size()));
  int done = 0;
  for (const PersonEntry& person : persons) {
    // Asked before the person's work starts, so a cancel takes effect ahead of the next
    // calculation and leaves no partial list.
    if (!progress.Step(done++)) {
      ClearRows();
      return false;
    }
    if (person.fileNr.trimmed().isEmpty() || !staff.Seek(person.fileNr))
      continue;
    m_columns[0] << staff.GetField(QStringLiteral("Name"));
    const QString birthday = staff.GetField(QStringLiteral("Birthday"));
    const QString entry = staff.GetField(QStringLiteral("Entry"));
    // The same mode must go into the year and into the calculation; otherwise the year searched
    // for below might not be among the records.
    const int mode = VacationYearMode(staff.GetField(QStringLiteral("HCT")).trimmed().toInt(), birthday, entry);
    const int year = VacationYearOf(today, mode, birthday, entry);
    const CVacationDeadline deadline = DeadlineOf(staff.GetField(QStringLiteral("Dptmt")).trimmed().toInt());
    std::vector<CVacationYear> years;
    CCalcHelper::CalcVacation(nullptr, staff.GetField(QStringLiteral("StartCyc")), person.fileNr, birthday, entry,
                              staff.GetField(QStringLiteral("Probation")), deadline.monthDay, deadline.minimum,
                              years, mode);
    const auto found =
      std::find_if(years.begin(), years.end(), [year](const CVacationYear& record) { return record.year == year; });
    // A person without a record for the year still gets ten texts, so the columns stay equally
    // long.
    const QStringList texts = found != years.end() ? YearTexts(*found) : QStringList(10, QStringLiteral("0"));
    for (int column = 1; column < m_nColumns; ++column)
      m_columns[size_t(column)] << texts[column - 1];
  }
  return true;
}

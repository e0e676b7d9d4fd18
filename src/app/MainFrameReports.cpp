// The evaluations of the main frame that open a report or an overview, and
// the predefined statistics.
#include "app/MainFrame.h"

#include "common/data/DbTable.h"
#include "common/data/ReportRequest.h"
#include "common/format/DateUtil.h"
#include "platform/MessageBox.h"
#include "app/DocTemplate.h"
#include "app/ReportDocuments.h"
#include "shell/ShellRegistry.h"

#include <QMdiArea>

namespace {
const QString kMonthReport = QStringLiteral("Monatsübersicht");

struct PredefinedStatistic {
  int id;
  const char* operation;
  const char* name;
};

const PredefinedStatistic kStatistics[] = {
  {32776, "CStatisticGenDlg::ShowTable", " 0Intern 3"},  // "Abwesenheiten"
  {32795, "CStatisticGenDlg::ShowChart", " 0Intern 2"},  // "Urlaub"
  {32790, "CStatisticGenDlg::ShowChart", " 0Intern 1"},  // "Krankheit"
  {32803, "CStatisticGenDlg::ShowChart", " 0Intern 4"},  // "Überstundenentwicklung"
  {32801, "CStatisticGenDlg::ShowChart", " 0Intern 5"},  // "Übertunden pro Monat"
};

// The person's number and name as PersStam holds them; false when the
// table cannot be opened. An unknown person leaves both empty.
bool ReadPerson(const QString& number, QString& fileNr, QString& name)
{
  CDbTable persons;
  if (!persons.Open(QStringLiteral("PersStam")))
    return false;
  if (!number.isEmpty() && persons.SetIndex(QStringLiteral("TFilenr")) && persons.Seek(number)) {
    fileNr = persons.GetField(QStringLiteral("FileNr"));
    name = persons.GetField(QStringLiteral("Name"));
  }
  return true;
}
} // namespace

void CMainFrame::AddStatisticHandlers()
{
  for (const PredefinedStatistic& statistic : kStatistics)
    m_handlers[statistic.id] = [statistic] {
      ShellRegistry().Call(QString::fromLatin1(statistic.operation), QString::fromLatin1(statistic.name));
    };
}

// The whole previous month for the current person.
void CMainFrame::OnPrevMonthOverview()
{
  QString last = GetToday().left(6) + QStringLiteral("01");
  PrevDay(last);
  const QString first = last.left(6) + QStringLiteral("01");

  CDbTable reports;
  if (!reports.Query(QStringLiteral("select * from report where name=") + SqlLiteral(kMonthReport), false)
      || reports.NotFound()) {
    ShowMessage(QStringLiteral("Listendefinitionen sind nicht mehr vorhanden!"));
    return;
  }
  // The person by the selector's number: two persons of one name stay apart.
  GroupPersonNode person;
  if (!ReadPerson(CurrentPersonNumber(), person.fileNr, person.name))
    return;
  CReportRequest request;
  request.m_strName = kMonthReport;
  request.m_strFrom = first;
  request.m_strTo = last;
  request.m_pPersons = &person;
  OpenReportDocument(m_pMdiArea, &request);
}

void CMainFrame::OnWorkTimeOverview()
{
  std::vector<PersonEntry> persons;
  CReportRequest request;
  if (!ChoosePersonsAndPeriod(persons, request.m_strFrom, request.m_strTo))
    return;
  GroupPersonNode* tail = nullptr;
  for (const PersonEntry& person : persons)
    tail = AppendPerson(request.m_pPersons, tail, person.fileNr, person.name);
  SetCurrentReportRequest(&request);
  if (const CDocTemplate* weekList = FindTemplate(QStringLiteral("CWeekList")))
    weekList->OpenDocumentFile(m_pMdiArea);
  SetCurrentReportRequest(nullptr);
  FreePersonList(request.m_pPersons);
}

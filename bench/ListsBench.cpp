// Times the print lists over a synthetic company's calculated month: the
// exception list (every person's day rows and person rows, all checks),
// the work-time overview and the balance list, and prints persons per
// second and SQL statements per person.
//
//   qv_lists_bench SOCKET [PERSONS]
#include "BenchDatabase.h"
#include "SyntheticCompany.h"
#include "calc/TimeCalc.h"
#include "common/data/Database.h"
#include "common/data/ReportRequest.h"
#include "common/format/DateUtil.h"
#include "overviews/SaldoDoc.h"
#include "overviews/WeekList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {
// Reads the clock before printing, so the output is not part of the time. The caller must take the
// statement count and start the timer right before the list. Returns whether the list took less
// than 10 s.
bool Report(const char* what, int persons, QElapsedTimer& timer, quint64 statementsBefore)
{
  const double seconds = timer.nsecsElapsed() / 1e9;
  std::printf("%-36s %7.2f s  %8.0f persons/s  %7.1f statements/person\n", what, seconds, persons / seconds,
              double(theDatabase.StatementCount() - statementsBefore) / persons);
  return seconds < 10.0;
}
} // namespace

int main(int argc, char** argv)
{
  // Qt picks its platform when the application object is made, so this must come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: qv_lists_bench SOCKET [PERSONS]\n");
    return 2;
  }
  const int persons = argc > 2 ? std::atoi(argv[2]) : 1000;
  if (!OpenFreshDatabase(argv[1], "qv_lists_bench"))
    return 1;
  const QString first = QStringLiteral("20240301"), last = QStringLiteral("20240331");
  WriteSyntheticCompany(persons, first, last);
  SetClockOverride([] { return QDateTime(QDate(2024, 5, 2), QTime(18, 0)); });
  {
    // The month is calculated before the timer starts, and the engine object is gone before the
    // first list.
    CTimeCalc calc;
    for (int person = 1; person <= persons; ++person)
      calc.Calc(first, last, QString::number(person));
  }

  CReportRequest request;
  request.m_strFrom = first;
  request.m_strTo = last;
  GroupPersonNode* tail = nullptr;
  // Each call gets the node the previous one returned as the tail; the first gets null.
  for (int person = 1; person <= persons; ++person)
    tail = AppendPerson(request.m_pPersons, tail, QString::number(person), QStringLiteral("Person %1").arg(person));

  bool fast = true;
  QElapsedTimer timer;
  quint64 before = theDatabase.StatementCount();
  timer.start();
  CSaldoDoc exceptions;
  exceptions.BuildExceptionList(request.m_pPersons, first, last, 2, 0, 1, 1, 1, 1);
  // The &= has no short circuit: after a slow list the later ones still run and print, and fast
  // stays false.
  fast &= Report("exception list, mode 2, all checks", persons, timer, before);

  before = theDatabase.StatementCount();
  timer.restart();
  // OnNewDocument takes no arguments, so the request is set before it and withdrawn after it; the
  // request is a local of main.
  SetCurrentReportRequest(&request);
  CWeekList weekList;
  weekList.OnNewDocument();
  SetCurrentReportRequest(nullptr);
  fast &= Report("work-time overview, 31 days", persons, timer, before);

  before = theDatabase.StatementCount();
  timer.restart();
  CSaldoDoc balances;
  balances.BuildBalanceList();
  // With a count of 1 the statements column shows the whole list's total, not a share per person.
  fast &= Report("balance list", 1, timer, before);

  FreePersonList(request.m_pPersons);
  theDatabase.Execute(QStringLiteral("DROP DATABASE qv_lists_bench"));
  return fast ? 0 : 3;
}

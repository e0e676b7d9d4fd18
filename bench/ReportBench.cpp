// Times the month report of a synthetic company on the private server: a
// day list (date, come and go, day plan, personnel number, day-table
// columns, week sums, total line) over a month of day results and bookings
// per person. It computes the report twice, with one
// day-table statement per person and month and with one per person and
// day, and compares the groups handed to the day evaluation and every
// block and cell of both results.
//
//   qv_report_bench SOCKET [PERSONS]
#include "BenchDatabase.h"
#include "ReportTables.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/data/ReportRequest.h"
#include "common/format/DateUtil.h"
#include "reports/TestDoc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

namespace {
const QString kFirst = QStringLiteral("20240301");
const QString kLast = QStringLiteral("20240331");

// Records every group the day evaluation gets, with its day.
class CRecordingDoc : public CTestDoc {
public:
  QStringList groups;

  bool EvaluateDayColumns(int lastColumn, CDayResult& group) override
  {
    QStringList values = {m_strPersId, m_strDate, group.cardNr, group.project, group.cost,
                          QString::number(group.Ist), QString::number(group.Soll), QString::number(group.DSaldo),
                          QString::number(group.Saldo), QString::number(group.MC), QString::number(group.Absent)};
    for (int time : group.Time)
      values << QString::number(time);
    for (double count : group.Count)
      values << QString::number(count);
    groups << values.join(QLatin1Char('|'));
    return CTestDoc::EvaluateDayColumns(lastColumn, group);
  }
};

struct Result {
  double seconds = 0;
  quint64 statements = 0;
  QStringList groups;
  QStringList blocks;
};

QStringList BlockTexts(const CTestDoc& doc)
{
  QStringList blocks;
  for (const CReportRow* row = doc.m_pFirstRow; row; row = row->m_pNext) {
    QStringList texts;
    for (const auto* part : {&row->m_strHeadings, &row->m_strTotals})
      for (const QString& text : *part)
        texts << text;
    for (const QStringList& cells : row->m_Cells)
      texts << cells.join(QLatin1Char('\n'));
    texts << row->m_strActualTotal << row->m_strTargetTotal;
    blocks << texts.join(QLatin1Char('\t'));
  }
  return blocks;
}

Result Calculate(CReportRequest& request, bool queryPerDay)
{
  CRecordingDoc doc;
  doc.m_bQueryPerDay = queryPerDay;
  SetCurrentReportRequest(&request);
  QElapsedTimer timer;
  const quint64 before = theDatabase.StatementCount();
  timer.start();
  doc.Calculate();
  Result run{timer.nsecsElapsed() / 1e9, theDatabase.StatementCount() - before, doc.groups, BlockTexts(doc)};
  SetCurrentReportRequest(nullptr);
  return run;
}

bool Run(const QString& sql) { return theDatabase.Execute(sql); }

// The catalog fields and the day list over them.
void WriteDefinition()
{
  CDbTable table;
  for (const char* name : {"ListFlds", "Report", "Cntnames", "McDef"})
    OpenOrCreateTable(table, QString::fromLatin1(name));
  Run("insert into mcdef (code,name,short) values (0,'Kommen/Gehen',''),(4,'Dienstgang','DG')");
  Run("insert into listflds (fieldname,code,dbname,length,field) values ('Datum',10,'NODB',8,''),"
      "('Ist',6,'Counter',6,'ist'),('Soll',7,'Counter',6,'soll'),('Saldo',8,'Counter',7,'saldo'),"
      "('Konto 3',23,'Counter',6,'time3'),('Zaehler 2',42,'Counter',5,'count2'),('Kommt',1,'Clocking',8,'Time'),"
      "('Geht',2,'Clocking',8,'Time'),('Tagesplan',12,'NODB',4,''),('Pers.-Nr.',5,'NODB',6,'FileNr')");
  Run("insert into report (name,pageformat,perperson,weeksum,firm,head,"
      "header0,field0,header1,field1,format1,header2,field2,format2,header3,field3,header4,field4,header5,field5,format5,"
      "header6,field6,header7,field7,header8,field8,header9,field9,format9)"
      " values ('Monatsliste',0,0,'T','T','F','Datum','10','Ist','6','HH:MM','Soll','7','HH:MM','Saldo','8',"
      "'Konto 3','23','Zaehler','42','##.#','Kommt','1','Geht','2','TP','12','Nr','5','06')");
}

// Each person works on weekdays with varied times, every third books part
// of the day on a second account, every fifth is absent on the 12th.
void WriteCompany(int persons)
{
  WriteDefinition();
  WritePersons(1, persons, kFirst);
  std::vector<DayRow> rows;
  std::vector<BookingRow> bookings;
  for (int person = 1; person <= persons; ++person) {
    int balance = 0;
    for (QString day = kFirst; day <= kLast; NextDay(day)) {
      const int weekday = GetWeekdayName(day);
      const bool workingDay = weekday != 1 && weekday != 7;
      const int ist = workingDay && !(person % 5 == 0 && day.endsWith("12")) ? 450 + (person * day.right(2).toInt()) % 60 : 0;
      const int soll = workingDay ? 480 : 0;
      balance += ist - soll;
      rows.push_back({person, day, ist, soll, ist - soll, balance, QString(), person % 3 == 0 ? ist / 4 : 0,
                      ist > 0 ? 1.0 : 0.0});
      if (ist > 0) {
        const int come = 420 + person % 60;
        bookings.push_back({person, day, come, 50, person % 7 == 0 ? 4 : 0});
        bookings.push_back({person, day, come + ist, 51});
      }
    }
  }
  WriteDayRows("ct", rows);
  WriteBookings(bookings);
  // As the program's start gives every month table.
  Run("ALTER TABLE ct202403 ADD INDEX person_date (cardnr,datum)");
  Run("ALTER TABLE bk202403 ADD INDEX person_date (persid,date)");
}

void Print(const char* what, const Result& run, int persons)
{
  std::printf("%-36s %7.2f s  %8.1f persons/s  %6.1f statements/person\n", what, run.seconds, persons / run.seconds,
              double(run.statements) / persons);
}

// The first line where two lists differ, or -1.
qsizetype FirstDifference(const QStringList& a, const QStringList& b)
{
  for (qsizetype n = 0; n < std::max(a.size(), b.size()); ++n)
    if (n >= a.size() || n >= b.size() || a[n] != b[n])
      return n;
  return -1;
}
} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: qv_report_bench SOCKET [PERSONS]\n");
    return 2;
  }
  const int persons = argc > 2 ? std::atoi(argv[2]) : 1000;
  if (!OpenFreshDatabase(argv[1], "qv_report_bench"))
    return 1;
  WriteCompany(persons);

  CReportRequest request;
  request.m_strName = "Monatsliste";
  request.m_strFrom = kFirst;
  request.m_strTo = kLast;
  GroupPersonNode* tail = nullptr;
  for (int person = 1; person <= persons; ++person)
    tail = AppendPerson(request.m_pPersons, tail, QString::number(person), QStringLiteral("Person %1").arg(person));
  const Result perMonth = Calculate(request, false);
  const Result perDay = Calculate(request, true);
  FreePersonList(request.m_pPersons);
  Run("DROP DATABASE qv_report_bench");

  Print(qPrintable(QStringLiteral("%1 persons x 1 month").arg(persons)), perMonth, persons);
  Print("  statement per person and day", perDay, persons);
  const qsizetype groups = FirstDifference(perMonth.groups, perDay.groups);
  const qsizetype blocks = FirstDifference(perMonth.blocks, perDay.blocks);
  std::printf("groups: %lld, blocks: %lld\n", static_cast<long long>(perMonth.groups.size()),
              static_cast<long long>(perMonth.blocks.size()));
  if (groups >= 0 || blocks >= 0) {
    std::printf("paths differ: first group %lld, first block %lld\n", static_cast<long long>(groups),
                static_cast<long long>(blocks));
    return 1;
  }
  std::printf("both paths identical\n");
  return 0;
}

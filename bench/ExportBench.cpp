// Times the export of a month of a synthetic company on the private server:
// a mask with the export number, the personnel number, the date and three
// day-table columns, run with "Daten nur einmal übertragen" over PERSONS
// persons (every day goes out and is marked), then again after every day
// was corrected (every day goes out from chexcnt, whose rows are used up).
// It prints the time, persons per second and statements per person of both
// runs and exits with 3 when a run takes 10 s or more.
//
//   qv_export_bench SOCKET [PERSONS]
#include "BenchDatabase.h"
#include "ReportTables.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "reports/ExportFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {
const QString kFirst = QStringLiteral("20240301");
const QString kLast = QStringLiteral("20240331");
constexpr double kAimSeconds = 10.0;

bool Run(const QString& sql) { return theDatabase.Execute(sql); }

QString Scalar(const QString& sql)
{
  Snapshot rows;
  return theDatabase.Query(sql, rows) && !rows.rows.empty() ? rows.rows.front()[0].value_or(QString()) : QString();
}

void WriteMask()
{
  CDbTable table;
  for (const char* name : {"ListFlds", "ExpMaskN", "chexcnt"})
    OpenOrCreateTable(table, QString::fromLatin1(name));
  Run("insert into listflds (fieldname,code,dbname,length,field) values ('Datum',10,'NODB',8,''),"
      "('Ist',6,'Counter',6,'ist'),('Soll',7,'Counter',6,'soll'),('Konto 3',23,'Counter',6,'time3'),"
      "('Pers.-Nr.',5,'NODB',6,'FileNr'),('Exportnr',155,'NODB',4,'')");
  Run("insert into expmaskn (code,name,pageformat,perperson,headerfile,"
      "header0,field0,format0,header1,field1,format1,header2,field2,format2,header3,field3,format3,"
      "header4,field4,format4,header5,field5,format5)"
      " values (1,'Lohn',0,0,'Nr;Pers;Datum;Ist;Soll;Konto\r\n','Nr','155','4','Pers','5','06','Datum','10','DDMMYYYY',"
      "'Ist','6','HH:MM','Soll','7','HH:MM','Konto','23','HH:MM')");
}

void WriteCompany(int persons)
{
  WriteMask();
  WritePersons(1, persons, kFirst);
  std::vector<DayRow> rows;
  for (int person = 1; person <= persons; ++person)
    for (QString day = kFirst; day <= kLast; NextDay(day)) {
      const int weekday = GetWeekdayName(day);
      const int ist = weekday != 1 && weekday != 7 ? 450 + (person * day.right(2).toInt()) % 60 : 0;
      rows.push_back({person, day, ist, ist > 0 ? 480 : 0, ist - 480, 0, QString(), person % 3 == 0 ? ist / 4 : 0});
    }
  WriteDayRows("ct", rows);
  // As the program's start gives every month table.
  Run("ALTER TABLE ct202403 ADD INDEX person_date (cardnr,datum)");
}

// What the engine leaves when a recalculation changes an exported day, for every day.
void CorrectEveryDay(int persons)
{
  QStringList values;
  for (int person = 1; person <= persons; ++person)
    for (QString day = kFirst; day <= kLast; NextDay(day))
      values << QStringLiteral("('%1','%2',%3,0,%4)").arg(person).arg(day).arg(person % 17).arg(person % 5);
  for (qsizetype first = 0; first < values.size(); first += 2000)
    Run("insert into chexcnt (cardnr,datum,ist,soll,time3) values " + values.mid(first, 2000).join(QLatin1Char(',')));
}

struct Result {
  bool written = false;
  double seconds = 0;
  quint64 statements = 0;
};

Result Export(const QString& path)
{
  ExportParams params;
  params.maskName = QStringLiteral("Lohn");
  params.firstDay = kFirst;
  params.lastDay = kLast;
  params.filePath = path;
  params.lineEnd = 2;
  params.fieldSeparator = QStringLiteral(";");
  params.onceFlag = 2;
  QElapsedTimer timer;
  const quint64 before = theDatabase.StatementCount();
  timer.start();
  const bool written = WriteExportFile(nullptr, params);
  return {written, timer.nsecsElapsed() / 1e9, theDatabase.StatementCount() - before};
}

void Print(const char* what, const Result& run, int persons)
{
  std::printf("%-34s %7.2f s  %8.1f persons/s  %6.1f statements/person\n", what, run.seconds, persons / run.seconds,
              double(run.statements) / persons);
}
} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // The export number and folder of the run stay out of the user's own.
  QTemporaryDir dataFolder;
  qputenv("QUORVALIS_DATA_DIR", dataFolder.path().toLocal8Bit());
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: qv_export_bench SOCKET [PERSONS]\n");
    return 2;
  }
  const int persons = argc > 2 ? std::atoi(argv[2]) : 1000;
  if (!OpenFreshDatabase(argv[1], "qv_export_bench"))
    return 1;
  WriteCompany(persons);
  const QString path = ExportFolder() + QStringLiteral("/lohn.txt");

  const Result first = Export(path);
  const QString marked = Scalar("select count(*) from ct202403 where hard13=1");
  const qint64 firstSize = QFile(path).size();
  CorrectEveryDay(persons);
  const Result again = Export(path);
  const QString left = Scalar("select count(*) from chexcnt");
  Run("DROP DATABASE qv_export_bench");

  Print(qPrintable(QStringLiteral("%1 persons x 1 month, first").arg(persons)), first, persons);
  Print("  again, every day from chexcnt", again, persons);
  std::printf("days marked: %s of %d, corrections left: %s, file: %lld then %lld bytes\n", qPrintable(marked),
              persons * 31, qPrintable(left), static_cast<long long>(firstSize),
              static_cast<long long>(QFile(path).size()));
  if (!first.written || !again.written || marked.toInt() != persons * 31 || left != QLatin1String("0")) {
    std::printf("the export did not do its work\n");
    return 1;
  }
  return first.seconds < kAimSeconds && again.seconds < kAimSeconds ? 0 : 3;
}

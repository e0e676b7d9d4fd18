// Times the import of a booking file of LINES lines for PERSONS persons
// (every tenth books jobs, every hundredth line corrects the day account),
// and apart from it the recalculation of the persons it queued. Then the
// look of a run at the renamed files of its folder: years of older ones and
// RECENT a day of the last week, which the first look after an upgrade from
// a release without rows reads, and then a run with nothing new. Last, a
// run with nothing new of each of twelve terminals' files in one folder,
// against twelve folders of one file each. And a new file of one line
// under a name with a long history, TAKES takes of TAKE_LINES lines each,
// against one under a name with a short history of ten such takes. Last,
// twelve terminals in one folder with TERMINAL_TAKES takes each in the
// release before's tables, an account without ALTER against one with it:
// a run with nothing new of each after the first, and twelve importers at
// once (processes of this program) storing a new line each.
//
//   qv_booking_import_bench SOCKET [LINES [PERSONS [RECENT [OLDER [TAKES [TAKE_LINES [TERMINAL_TAKES]]]]]]]
#include "BenchDatabase.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "platform/MessageBox.h"
#include "shell/CalcEngineBinding.h"
#include "terminals/CalcEngine.h"
#include "terminals/BookingFile.h"
#include "terminals/TermBase.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {
void StorePersons(int persons)
{
  CDbTable table;
  OpenOrCreateTable(table, QStringLiteral("PersStam"));
  for (int nr = 1; nr <= persons; ++nr)
    table.AppendRow({{QStringLiteral("FileNr"), nr},
                     {QStringLiteral("PersNr"), QStringLiteral("P%1").arg(nr)},
                     {QStringLiteral("Name"), QStringLiteral("Person %1").arg(nr)},
                     {QStringLiteral("InJob"), nr % 10 == 0 ? QStringLiteral("T") : QStringLiteral("F")}});
}

QByteArray BookingFile(int lines, int persons)
{
  QByteArray text = "[START_INIT]\nfrom the delivering system\n[END_INIT]\n";
  for (int i = 0; i < lines; ++i) {
    const int person = i % persons + 1;
    const int day = i / persons % 28 + 1;
    const int minutes = 360 + i / persons / 28 * 7 % 720;
    text += QStringLiteral("0;P%1;%2.03.24;%3:%4;%5;AUF-%6;%7\n")
                .arg(person)
                .arg(day, 2, 10, QLatin1Char('0'))
                .arg(minutes / 60)
                .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                .arg(i % 2 + 1)
                .arg(i)
                .arg(i % 100 == 0 ? QStringLiteral("Count1:1;") : QString())
                .toLatin1();
  }
  return text;
}

// Renamed files of the import's name, last changed on their day: older a
// day for three years before the last week (empty, no run reads them), and
// recent a day in the last week, each of its own content. The files
// written, and those of the last week.
std::pair<int, int> WriteRenamedFiles(const QString& path, int recentADay, int olderADay)
{
  int all = 0;
  int recent = 0;
  const QDate today = QDate::currentDate();
  for (int back = 1; back <= 7 + 3 * 365; ++back) {
    const int files = back <= 7 ? recentADay : olderADay;
    for (int counter = 1; counter <= files; ++counter) {
      QFile file(ImportedFileName(path, today.addDays(-back), counter));
      file.open(QIODevice::WriteOnly);
      if (back <= 7)
        file.write("[START_INIT]\n" + QByteArray::number(back * 100 + counter) + "\n[END_INIT]\n"
                   + BookingFile(10, 10));
      file.flush(); // a write after the time would set it anew
      file.setFileTime(QDateTime(today.addDays(-back), QTime(12, 0)), QFileDevice::FileModificationTime);
    }
    all += files;
    if (back <= 7)
      recent += files;
  }
  return {all, recent};
}

// The floor of a run's look: the milliseconds of listing the folder's names
// alone, which every run does (the run then looks at each renamed file, for
// a writer that appended to it however old it is).
double ListingMs(const QString& folder)
{
  QElapsedTimer timer;
  timer.start();
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  std::string names;
  while (const dirent* entry = dir ? ::readdir(dir) : nullptr)
    names.append(entry->d_name).push_back('\0');
  if (dir)
    ::closedir(dir);
  return timer.nsecsElapsed() / 1e6;
}

// Takes of each of the booking files of terminals, a line each.
void TakeEach(CTermBase& term, const QStringList& paths, int takes)
{
  for (int take = 0; take < takes; ++take)
    for (qsizetype i = 0; i < paths.size(); ++i) {
      QFile file(paths[i]);
      file.open(QIODevice::WriteOnly);
      file.write(QStringLiteral("0;P%1;%2.03.24;7:%3;1;;\n")
                     .arg(i + 1)
                     .arg(take + 1, 2, 10, QLatin1Char('0'))
                     .arg(i, 2, 10, QLatin1Char('0'))
                     .toLatin1());
      file.close();
      term.ImportBookingFile(paths[i]);
    }
}

// A run of each, with nothing new (ms).
double RoundMs(CTermBase& term, const QStringList& paths)
{
  QElapsedTimer timer;
  timer.start();
  for (const QString& path : paths)
    term.ImportBookingFile(path);
  return timer.nsecsElapsed() / 1e6;
}

// Takes of a name as their stores left their rows, with the line sums of
// lines lines each (no two beginning alike), in one statement; seen long
// ago, so no look reads them.
void AddTakes(const QString& nameKey, const QString& tag, int takes, int lines)
{
  const qint64 size = qint64(lines) * 25;
  theDatabase.Execute(QStringLiteral("INSERT INTO importedtake (`PathKey`, `NameKey`, `FileName`, `Taken`, `Size`, "
                                     "`Checksum`, `Seen`, `Edited`, `LineSums`) SELECT SHA2(CONCAT(?, seq), 256), ?, "
                                     "CONCAT(?, seq), seq, ?, SHA2(CONCAT(?, seq), 256), 0, 0, CONCAT(?, ':', "
                                     "LEFT(SHA2(CONCAT(?, seq), 256), 8), REPEAT('0123abcd', ?)) FROM seq_1_to_%1")
                          .arg(takes),
                      {tag, nameKey, tag, size, tag, size, tag, lines - 1});
}

// The key of the name whose file was taken last.
QString LastNameKey()
{
  Snapshot rows;
  theDatabase.Query(QStringLiteral("SELECT `NameKey` FROM importedtake ORDER BY `Taken` DESC LIMIT 1"), {}, rows);
  return rows.rows.empty() ? QString() : rows.rows[0][0].value_or(QString());
}

// The milliseconds of a run that stores a new file of one line (a number
// of no person: nothing to recalculate).
double NewLineMs(CTermBase& term, const QString& path, int line)
{
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(QStringLiteral("0;X%1;01.04.24;7:00;1;;\n").arg(line).toLatin1());
  file.close();
  QElapsedTimer timer;
  timer.start();
  term.ImportBookingFile(path);
  return timer.nsecsElapsed() / 1e6;
}

// An importer of the case of twelve at once, a process of its own: opens
// the connection, says "ready", imports the file after a line on stdin and
// prints the import's milliseconds; exits with its result.
int ImportWhenTold(const char* connection, const char* path)
{
  if (!theDatabase.Open(QString::fromLocal8Bit(connection)))
    return 3;
  std::puts("ready");
  std::fflush(stdout);
  std::string go;
  std::getline(std::cin, go);
  CTermBase term;
  QElapsedTimer timer;
  timer.start();
  const int result = term.ImportBookingFile(QString::fromLocal8Bit(path));
  std::printf("%.1f\n", timer.nsecsElapsed() / 1e6);
  return result;
}

// The milliseconds of the slowest of importers started at once on the
// connection, one a file, each once its new line is written.
double AtOnceMs(const QString& connection, const QStringList& paths, int line)
{
  std::vector<std::unique_ptr<QProcess>> importers;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    QFile file(paths[i]);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("0;X%1;01.04.24;7:%2;1;;\n").arg(line).arg(i, 2, 10, QLatin1Char('0')).toLatin1());
    file.close();
    importers.push_back(std::make_unique<QProcess>());
    importers.back()->start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--import"), connection, paths[i]});
  }
  for (const auto& importer : importers)
    if (!importer->waitForStarted(60000) || !importer->waitForReadyRead(60000)
        || !importer->readLine().startsWith("ready"))
      BenchFailed(QStringLiteral("an importer did not start: ") + QString::fromLocal8Bit(importer->readAllStandardError()));
  for (const auto& importer : importers)
    importer->write("go\n");
  double slowest = 0;
  for (const auto& importer : importers) {
    if (!importer->waitForFinished(600000) || importer->exitCode() != 1)
      BenchFailed(QStringLiteral("an importer stored nothing: ") + QString::fromLocal8Bit(importer->readAllStandardError()));
    slowest = std::max(slowest, importer->readAllStandardOutput().trimmed().toDouble());
  }
  return slowest;
}

// Twelve terminals' files in one folder, T1.txt to T12.txt, each taken once
// by a run, and takes more of each as their stores left their rows (a line
// each, renamed on one of the days before, their files archived since), in
// one statement; then the tables as the release before left them, without
// the columns it lacked.
QStringList TwelveTerminalsWithHistory(CTermBase& term, const QString& folder, int takes)
{
  QDir(folder).mkpath(QStringLiteral("."));
  QStringList paths;
  for (int terminal = 1; terminal <= 12; ++terminal)
    paths << QDir(folder).filePath(QStringLiteral("T%1.txt").arg(terminal));
  TakeEach(term, paths, 1);
  QFile marker(QDir(folder).filePath(QStringLiteral(".quorvalis-folder")));
  if (!marker.open(QIODevice::ReadOnly))
    BenchFailed(QStringLiteral("the terminals' folder has no marker"));
  // The folder's identity, of which the keys are made (FileKey).
  const QString identity = QStringLiteral("marker:") + QString::fromLatin1(marker.readAll().trimmed());
  DbError error;
  if (!theDatabase.Execute(
          QStringLiteral("INSERT INTO importedtake (`PathKey`, `NameKey`, `FileName`, `Taken`, `Size`, `Checksum`, "
                         "`Seen`, `Edited`, `LineSums`) SELECT SHA2(CONCAT(?, '/', f.`FileName`), 256), "
                         "SHA2(CONCAT(?, '/T', f.terminal, '.txt'), 256), f.`FileName`, f.`Taken`, 25, "
                         "SHA2(f.`FileName`, 256), 0, 0, CONCAT('25:', LEFT(SHA2(f.`FileName`, 256), 8)) FROM "
                         "(SELECT t.seq AS terminal, CONCAT('T', t.seq, DATE_FORMAT(CURDATE() - INTERVAL (1 + s.seq "
                         "DIV 100) DAY, '%y%m%d'), s.seq MOD 100 + 1, '.txt') AS `FileName`, "
                         "(UNIX_TIMESTAMP(CURDATE()) - 86400 * (1 + s.seq DIV 100)) * 1000 AS `Taken` "
                         "FROM seq_1_to_12 AS t JOIN seq_0_to_%1 AS s) AS f")
              .arg(takes - 2),
          {identity, identity}, &error))
    BenchFailed(QStringLiteral("the terminals' takes: ") + error.message);
  MustExecute(QStringLiteral("ALTER TABLE importedname DROP COLUMN `OwnRows`"));
  MustExecute(QStringLiteral("ALTER TABLE importedtake DROP INDEX `ByFirstLines`, DROP COLUMN `FirstLines`"));
  return paths;
}

// What the runs of twelve terminals cost on a connection: the round of
// their first runs, the best of three rounds of runs with nothing new
// after it (ms, statements a run), and the best of three rounds of twelve
// importers at once, a new line each, and of one of them alone (ms).
struct CTwelveFigures {
  double first = 0; // the round of first runs after the upgrade
  double nothingNew = 1e9;
  double statements = 0;
  double atOnce = 1e9;
  double alone = 1e9; // one of them alone
};

CTwelveFigures TwelveTerminalsOn(const QString& connection, const QStringList& paths, int& line)
{
  QString error;
  if (!theDatabase.Open(connection, &error))
    BenchFailed(error);
  CTermBase term;
  CTwelveFigures figures;
  figures.first = RoundMs(term, paths);
  for (int round = 0; round < 3; ++round) {
    const quint64 before = theDatabase.StatementCount();
    figures.nothingNew = std::min(figures.nothingNew, RoundMs(term, paths));
    figures.statements = double(theDatabase.StatementCount() - before) / double(paths.size());
  }
  for (int round = 0; round < 3; ++round) {
    figures.atOnce = std::min(figures.atOnce, AtOnceMs(connection, paths, ++line));
    figures.alone = std::min(figures.alone, AtOnceMs(connection, paths.mid(0, 1), ++line));
  }
  return figures;
}

// The connection of an account of the database that may read, write and
// create tables, but not alter them.
QString AccountWithoutAlter(const QString& connection)
{
  const QString user = QStringLiteral("qv_bench_without_alter");
  MustExecute(QStringLiteral("CREATE OR REPLACE USER %1 IDENTIFIED BY 'bench-only'").arg(user));
  MustExecute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE ON qv_booking_import_bench.* TO %1").arg(user));
  QString without = connection;
  without.replace(QRegularExpression(QStringLiteral("UID=[^;]*")), QStringLiteral("UID=") + user);
  return without + QStringLiteral(";PWD=bench-only");
}

// The run's milliseconds and statements.
std::pair<double, quint64> TimedRun(CTermBase& term, const QString& path)
{
  const quint64 before = theDatabase.StatementCount();
  QElapsedTimer timer;
  timer.start();
  term.ImportBookingFile(path);
  return {timer.nsecsElapsed() / 1e6, theDatabase.StatementCount() - before};
}
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], "--import") == 0) {
    SetUnattended(true);
    return ImportWhenTold(argv[2], argv[3]);
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: qv_booking_import_bench SOCKET [LINES [PERSONS [RECENT [OLDER [TAKES [TAKE_LINES "
                         "[TERMINAL_TAKES]]]]]]]\n");
    return 2;
  }
  const int lines = argc > 2 ? std::atoi(argv[2]) : 100000;
  const int persons = argc > 3 ? std::atoi(argv[3]) : 1000;
  const int recentADay = argc > 4 ? std::atoi(argv[4]) : 20;
  const int olderADay = argc > 5 ? std::atoi(argv[5]) : 3;
  const int longTakes = argc > 6 ? std::atoi(argv[6]) : 10000;
  const int takeLines = argc > 7 ? std::atoi(argv[7]) : 2000;
  const int terminalTakes = argc > 8 ? std::atoi(argv[8]) : 25000;
  QTemporaryDir folder;
  qputenv("QUORVALIS_CONFIG_DIR", folder.path().toLocal8Bit());
  SetUnattended(true);
  if (!OpenFreshDatabase(argv[1], "qv_booking_import_bench"))
    return 1;
  StorePersons(persons);
  QFile file(folder.filePath("import.txt"));
  file.open(QIODevice::WriteOnly);
  file.write(BookingFile(lines, persons));
  file.close();

  // Without an engine the import leaves its persons queued for the timing after it.
  SetCalcEngineFactory({});
  CTermBase term;
  const quint64 before = theDatabase.StatementCount();
  QElapsedTimer timer;
  timer.start();
  const int result = term.ImportBookingFile(file.fileName());
  const double seconds = timer.nsecsElapsed() / 1e9;
  std::printf("import of %d lines, %d persons: result %d, %.2f s, %.0f lines/s, %.2f statements per line\n", lines,
              persons, result, seconds, lines / seconds, double(theDatabase.StatementCount() - before) / lines);

  BindCalcEngine();
  timer.restart();
  QString lastPerson;
  term.RunQueuedRecalc(lastPerson, 0);
  std::printf("recalculation of the queued persons: %.2f s\n", timer.nsecsElapsed() / 1e9);

  const auto [all, recent] = WriteRenamedFiles(file.fileName(), recentADay, olderADay);
  // As the first look after the upgrade from a release without rows.
  theDatabase.Execute(QStringLiteral("UPDATE importedname SET `LastLook` = 0"));
  const auto [takeUp, takeUpStatements] = TimedRun(term, file.fileName());
  const auto [look, lookStatements] = TimedRun(term, file.fileName());
  const double listing = ListingMs(folder.path());
  std::printf("renamed files in the folder: %d, of the last week %d: the first look, which stores them, %.0f ms "
              "(%llu statements); a run with nothing new %.0f ms (%llu statements), the folder's listing alone "
              "%.0f ms: %.2f times the floor (%u threads)\n",
              all, recent, takeUp, static_cast<unsigned long long>(takeUpStatements), look,
              static_cast<unsigned long long>(lookStatements), listing, look / listing,
              std::thread::hardware_concurrency());
  // Twelve terminals' files in one folder (term1.txt beside term10.txt),
  // against twelve folders of one file each.
  QStringList together;
  QStringList apart;
  for (int terminal = 1; terminal <= 12; ++terminal) {
    QDir(folder.path()).mkpath(QStringLiteral("together"));
    QDir(folder.path()).mkpath(QStringLiteral("apart%1").arg(terminal));
    together << folder.filePath(QStringLiteral("together/term%1.txt").arg(terminal));
    apart << folder.filePath(QStringLiteral("apart%1/term%1.txt").arg(terminal));
  }
  TakeEach(term, together, 10);
  TakeEach(term, apart, 10);
  // The best of rounds taken in turn, so that a busy moment falls on either.
  double inOneFolder = 1e9;
  double inTwelve = 1e9;
  for (int round = 0; round < 7; ++round) {
    inOneFolder = std::min(inOneFolder, RoundMs(term, together));
    inTwelve = std::min(inTwelve, RoundMs(term, apart));
  }
  std::printf("twelve terminals' booking files, ten takes each, a run with nothing new of each: in one folder "
              "%.1f ms, in twelve folders %.1f ms: %.2f times\n",
              inOneFolder, inTwelve, inOneFolder / inTwelve);
  // A new file of one line under a name with a long history and under one
  // with a short one, the best of rounds taken in turn.
  const int shortTakes = 10;
  const QString longPath = folder.filePath(QStringLiteral("long/import.txt"));
  const QString shortPath = folder.filePath(QStringLiteral("short/import.txt"));
  QDir(folder.path()).mkpath(QStringLiteral("long"));
  QDir(folder.path()).mkpath(QStringLiteral("short"));
  int line = 0;
  NewLineMs(term, longPath, ++line);
  AddTakes(LastNameKey(), QStringLiteral("long"), longTakes, takeLines);
  NewLineMs(term, shortPath, ++line);
  AddTakes(LastNameKey(), QStringLiteral("short"), shortTakes, takeLines);
  double againstLong = 1e9;
  double againstShort = 1e9;
  for (int round = 0; round < 7; ++round) {
    againstLong = std::min(againstLong, NewLineMs(term, longPath, ++line));
    againstShort = std::min(againstShort, NewLineMs(term, shortPath, ++line));
  }
  std::printf("a new file of one line against a name's %d takes of %d lines: %.1f ms, against %d takes: %.1f ms: "
              "%.2f times\n",
              longTakes, takeLines, againstLong, shortTakes, againstShort, againstLong / againstShort);
  // Twelve terminals with a long history in one folder, after an upgrade
  // from the release before, which an account without ALTER cannot give
  // the columns it lacked.
  const QStringList terminals = TwelveTerminalsWithHistory(term, folder.filePath(QStringLiteral("terminals")), terminalTakes);
  const QString owner = theDatabase.ConnectionString();
  const QString withoutAlter = AccountWithoutAlter(owner);
  const CTwelveFigures without = TwelveTerminalsOn(withoutAlter, terminals, line);
  const CTwelveFigures with = TwelveTerminalsOn(owner, terminals, line);
  std::printf("twelve terminals in one folder, %d takes each, the release before's tables: the first run of each "
              "without ALTER %.0f ms, then with ALTER %.0f ms; a run with nothing new of each after the first, "
              "without ALTER %.1f ms (%.1f statements a run), with ALTER %.1f ms (%.1f): %.2f times; twelve "
              "importers at once, a new line each, without ALTER %.0f ms, with ALTER %.0f ms: %.2f times (one "
              "alone %.0f and %.0f ms)\n",
              terminalTakes, without.first, with.first, without.nothingNew, without.statements, with.nothingNew,
              with.statements, without.nothingNew / with.nothingNew, without.atOnce, with.atOnce,
              without.atOnce / with.atOnce, without.alone, with.alone);
  theDatabase.Execute(QStringLiteral("DROP USER qv_bench_without_alter"));
  theDatabase.Execute(QStringLiteral("DROP DATABASE qv_booking_import_bench"));
  return result == 1 ? 0 : 1;
}

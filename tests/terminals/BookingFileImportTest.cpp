#include "BookingFileLines.h"
#include "ChildLine.h"
#include "TermFakes.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "support/TestDatabase.h"
#include "terminals/TermBase.h"
#include "terminals/TermShell.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <unistd.h>

namespace {
struct ImportCase {
  const char* name;
  QByteArray file;
  QString bookings, jobs, jobDays, corrections, badBookings, recalculated;
  int skipped = 0;
};

class BookingFileImportTest : public DbTest {
protected:
  void SetUp() override
  {
    for (const char* table : {"persstam", "bk202403", "jb202403", "ct202403", "badbooks", "calcbde", "calcta",
                              "importedfile", "importedfilelock", "importedtake", "importedname", "importedfolder"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(table));
    CDbTable persons;
    ASSERT_TRUE(OpenOrCreateTable(persons, QStringLiteral("PersStam")));
    Exec(QStringLiteral("INSERT INTO persstam (filenr, persnr, cardnr, injob) VALUES "
                        "(100, 'P100', '1', 'F'), (200, 'P200', '2', 'T'), (300, 'X300', '3', 'F')"));
    TermShell().startProjectTimeProgram = [this] {
      programStarts << QStringList(QDir(dir.path()).entryList(QDir::Files)).join(QLatin1Char(','));
    };
    term.CommDlg = &dialog;
  }
  void TearDown() override { TermShell() = {}; }

  QString WriteFile(const QString& name, const QByteArray& bytes)
  {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // As if its writer had finished a while ago.
  static void StandStill(const QString& path)
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime);
  }
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files); }
  // The import in a process of its own; its result, -1 when it did not end.
  static int RunImporter(const QString& path, const QStringList& options = {})
  {
    QProcess importer;
    importer.start(QStringLiteral(QV_IMPORT_CHILD), QStringList{TestConnectionString(DatabaseName()), path} + options);
    if (!importer.waitForFinished(120000) || importer.exitStatus() != QProcess::NormalExit)
      return -1;
    return importer.exitCode();
  }
  // A writer child (in the given mode) writes a line at 8:00 (after an
  // unreadable one, which gives an importer its journal line) and, while an
  // importer that read them is held at that journal line, one at 12:00.
  static void WriteWhileAnImportIsHeld(const QStringList& mode, const QString& path, QProcess& held)
  {
    QProcess writer;
    writer.start(QStringLiteral(QV_WRITER_CHILD),
                 mode + QStringList{path, QStringLiteral("unreadable\n0;P100;05.03.24;8:00;1;;\n"),
                                    QStringLiteral("0;P100;05.03.24;12:00;1;;\n")});
    ASSERT_TRUE(WaitForLine(writer, "written"));
    held.start(QStringLiteral(QV_IMPORT_CHILD), {TestConnectionString(DatabaseName()), path, QStringLiteral("--hold")});
    ASSERT_TRUE(WaitForLine(held, "held"));
    writer.write("go\n");
    ASSERT_TRUE(writer.waitForFinished(30000));
    ASSERT_EQ(writer.exitCode(), 0);
  }
  // A writer child that keeps its handle writes 8:00, which an importer in a
  // process of its own takes and stores; 9:00 and 10:00 follow, each after
  // a line on the writer's stdin.
  static void TakeWhatAWriterKeepingItsHandleWrote(QProcess& writer, const QString& path)
  {
    writer.start(QStringLiteral(QV_WRITER_CHILD),
                 {path, QStringLiteral("0;P100;05.03.24;8:00;1;;\n"), QStringLiteral("0;P100;05.03.24;9:00;1;;\n"),
                  QStringLiteral("0;P100;05.03.24;10:00;1;;\n")});
    ASSERT_TRUE(WaitForLine(writer, "written"));
    EXPECT_EQ(RunImporter(path), 1);
  }
  static bool WaitForLine(QProcess& child, const char* text) { return WaitForChildLine(child, text); }

  static QString Rows(const QString& table, const QString& columns)
  {
    if (Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                              "AND table_name = '%1'")
                   .arg(table))
        == QLatin1String("0"))
      return {};
    return Scalar(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('/', %1) ORDER BY rec_num SEPARATOR ' '), '') "
                                 "FROM %2")
                      .arg(columns, table));
  }
  static QString Bookings(const QString& table)
  {
    return Rows(table, QStringLiteral("TRIM(persid), DATE_FORMAT(`date`, '%Y%m%d'), `time`, mc"));
  }
  int SkippedLines() const { return int(dialog.statusTexts.filter(QStringLiteral("übersprungen")).size()); }

  QTemporaryDir dir;
  TestClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
  RecordingCalc engine;
  RecordingCommLink dialog;
  CTermBase term;
  QStringList programStarts;
};
} // namespace

// Every line of a file through the real tables: which rows each table gets,
// which person's days are queued and which lines are passed over.
TEST_F(BookingFileImportTest, EachKindOfLineReachesItsTables)
{
  const ImportCase cases[] = {
    {"known person: FileNr, date, minutes, code", "x;P100;05.03.24;7:45;1;;\n", "100/20240305/465/1", "", "", "", "",
     "100/20240304"},
    {"the init block is passed over",
     "[START_INIT]\n0;P100;05.03.24;7:00;1;;\n[END_INIT]\r\n0;P100;05.03.2024;16:30;2;;\r\n",
     "100/20240305/990/2", "", "", "", "", "100/20240304"},
    {"short lines, a bad date or time, a last field nothing closed",
     "0;P100;05.03.24;7:45;1\n\n0;P100;32.03.24;7:45;1;;\n0;P100;05.03.24;25:00;1;;\n0;P100;05.03;8:00;1;;\n"
     "0;P100;05.03.24;8:00;1;\n",
     "", "", "", "", "", "", 5},
    {"the last field closed by the end of the file", "0;P100;05.03.24;8:00;1;Auftrag", "100/20240305/480/1", "", "",
     "", "", "100/20240304"},
    {"a job person: booking, job booking, one day mark",
     "0;P200;05.03.24;8:00;3;AUF-1;\n0;P200;05.03.24;9:00;4;B\xfcro;\n", "200/20240305/480/3 200/20240305/540/4",
     "200/20240305/480/3/AUF-1 200/20240305/540/4/Büro", "200/20240305", "", "", "200/20240304"},
    {"a FileNr of a person is taken, any other number is not queued",
     "0;300;05.03.24;8:00;1;;\n0;999;06.03.24;8:00;1;;\n", "300/20240305/480/1", "", "", "",
     "999/20240306/480/1", "300/20240304"},
    {"corrections of 0 write no day-result row", "0;P100;05.03.24;8:00;1;;Count1:0;Time1:0;\n",
     "100/20240305/480/1", "", "", "", "", "100/20240304"},
    {"one correction writes all of the line, foreign names are left out",
     "0;P100;05.03.24;8:00;1;;Count1:2;Time1:0;Bogus:5;cardnr:7;`x`,1:1;\n"
     "0;P100;05.03.24;9:00;1;;Time1:30;\n",
     "100/20240305/480/1 100/20240305/540/1", "", "", "100/20240305/2/30/T", "", "100/20240304"},
    {"a correction writes accounts, never a key: another person's row 2 stays as it was",
     "0;300;05.03.24;8:00;1;;Count1:1;\n0;300;06.03.24;8:00;1;;Count1:5;\n"
     "0;P100;07.03.24;08:00;1;;rec_num:2;Count1:9\n",
     "300/20240305/480/1 300/20240306/480/1 100/20240307/480/1", "", "",
     "300/20240305/1/T 300/20240306/5/T 100/20240307/9/T", "", "300/20240304 100/20240306"},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    dialog.statusTexts.clear();
    const QString path = WriteFile(QStringLiteral("import.txt"), c.file);
    StandStill(path);
    EXPECT_EQ(term.ImportBookingFile(path), 1);
    EXPECT_EQ(Bookings("bk202403"), c.bookings);
    EXPECT_EQ(Rows("jb202403", "TRIM(persid), DATE_FORMAT(`date`, '%Y%m%d'), `time`, mc, TRIM(jobstr)"), c.jobs);
    EXPECT_EQ(Rows("calcbde", "TRIM(persid), DATE_FORMAT(`date`, '%Y%m%d')"), c.jobDays);
    EXPECT_EQ(Rows("ct202403", "TRIM(cardnr), DATE_FORMAT(datum, '%Y%m%d'), count1, time1, correction"),
              c.corrections);
    EXPECT_EQ(Bookings("badbooks"), c.badBookings);
    QStringList recalculated;
    for (const CalcCall& call : engine.calls)
      recalculated << call.person + QLatin1Char('/') + call.from;
    EXPECT_EQ(recalculated.join(QLatin1Char(' ')), c.recalculated);
    EXPECT_EQ(SkippedLines(), c.skipped);
    engine.calls.clear();
    QFile::remove(dir.filePath("import2403051.txt"));
  }
}

// Renamed first, so that a line its writer adds meanwhile goes into a new
// file under the old name.
TEST_F(BookingFileImportTest, TheFileIsRenamedBeforeItsPersonsAreRecalculated)
{
  WriteFile(QStringLiteral("import2403051.txt"), "older file\n");
  const QString path = WriteFile(QStringLiteral("import.txt"), "0;P100;05.03.24;7:45;1;;\n");
  QStringList filesDuringCalc;
  engine.duringCalc = [&] { filesDuringCalc << Files().join(QLatin1Char(',')); };
  EXPECT_EQ(term.ImportBookingFile(path), 1);
  EXPECT_EQ(filesDuringCalc, QStringList{"import2403051.txt,import2403052.txt"});
  EXPECT_EQ(programStarts, QStringList{"import2403051.txt,import2403052.txt"});
  EXPECT_EQ(Files(), (QStringList{"import2403051.txt", "import2403052.txt"}));
}

TEST_F(BookingFileImportTest, AFileThatDoesNotOpenChangesNothingAndStartsNothing)
{
  EXPECT_EQ(term.ImportBookingFile(dir.filePath("missing.txt")), 0);
  EXPECT_TRUE(programStarts.isEmpty());
  EXPECT_EQ(Bookings("bk202403"), "");
}

// The rename never came (the process was killed after the commit): the file
// found again under its old name is only renamed.
TEST_F(BookingFileImportTest, AFileStoredBeforeIsOnlyRenamed)
{
  const QByteArray bytes = "0;P200;05.03.24;8:00;3;AUF-1;\n";
  EXPECT_EQ(term.ImportBookingFile(WriteFile(QStringLiteral("import.txt"), bytes)), 1);
  EXPECT_EQ(term.ImportBookingFile(WriteFile(QStringLiteral("import.txt"), bytes)), 1);
  EXPECT_EQ(Bookings("bk202403"), "200/20240305/480/3");
  EXPECT_EQ(Rows("jb202403", "TRIM(persid)"), "200");
  EXPECT_EQ(programStarts.size(), 1);
  EXPECT_EQ(Files(), (QStringList{"import2403051.txt", "import2403052.txt"}));
  // New content under the same name is a new file.
  EXPECT_EQ(term.ImportBookingFile(WriteFile(QStringLiteral("import.txt"), "0;P200;05.03.24;9:00;3;AUF-2;\n")), 1);
  EXPECT_EQ(Bookings("bk202403"), "200/20240305/480/3 200/20240305/540/3");
}

// The import was killed after its commit, before the rename, and the
// writer added lines since: the next run stores only those.
TEST_F(BookingFileImportTest, AFileStoredBeforeTheRenameStoresOnlyWhatWasAddedSince)
{
  const QString path = WriteFile(QStringLiteral("import.txt"), "0;P100;05.03.24;8:00;1;;\n");
  ASSERT_EQ(term.ImportBookingFile(path), 1);
  ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("import2403051.txt")), path)); // as if the rename never came
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("0;P200;05.03.24;9:00;3;AUF-1;\n");
  file.close();
  EXPECT_EQ(term.ImportBookingFile(path), 1);
  EXPECT_EQ(Bookings("bk202403"), "100/20240305/480/1 200/20240305/540/3");
  EXPECT_EQ(Rows("jb202403", "TRIM(persid)"), "200");
  // The first renamed name stays claimed by its row.
  EXPECT_EQ(Files(), QStringList{"import2403052.txt"});
}

// Another system appends its lines one at a time (opening and closing the
// file each time) while the time task imports the file again and again:
// lines come during the store, during the queue run (which takes a moment
// here) and between the runs, and each of them is stored exactly once.
TEST_F(BookingFileImportTest, LinesAppendedWhileTheFileIsImportedAreStoredOnce)
{
  constexpr int kFirst = 400;
  constexpr int kAppended = 300;
  QByteArray bytes;
  for (int i = 0; i < kFirst; ++i)
    bytes += BookingFileLine(QStringLiteral("X300"), i);
  const QString path = WriteFile(QStringLiteral("import.txt"), bytes);
  engine.duringCalc = [] { QThread::msleep(20); };
  QProcess writer;
  writer.start(QStringLiteral(QV_WRITER_CHILD), {QStringLiteral("--append"), path, QStringLiteral("P100"),
                                                 QString::number(kAppended), QStringLiteral("5")});
  ASSERT_TRUE(writer.waitForStarted(30000)) << writer.errorString().toStdString();
  const QDeadlineTimer deadline(120000);
  int runs = 0;
  for (; writer.state() != QProcess::NotRunning && !deadline.hasExpired(); ++runs) {
    term.ImportBookingFile(path);
    writer.waitForFinished(2);
  }
  ASSERT_EQ(writer.state(), QProcess::NotRunning);
  ASSERT_EQ(writer.exitCode(), 0);
  term.ImportBookingFile(path); // what the writer added last
  EXPECT_GT(runs, 1);
  EXPECT_FALSE(Files().contains(QStringLiteral("import.txt")));
  const QString count = QStringLiteral("SELECT COUNT(*) FROM bk202403 WHERE TRIM(persid) = '%1'");
  EXPECT_EQ(Scalar(count.arg(300)), QString::number(kFirst));
  EXPECT_EQ(Scalar(count.arg(100)), QString::number(kAppended));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT persid, `date`, `time`) FROM bk202403")),
            QString::number(kFirst + kAppended));
}

// A writer that keeps its handle writes on into the renamed file, a moment
// after the rename and much later: each later run stores what it added, once.
TEST_F(BookingFileImportTest, AWriterKeepingTheFileOpenHasItsLaterLinesStoredByLaterRuns)
{
  const QString path = dir.filePath(QStringLiteral("import.txt"));
  QProcess writer;
  ASSERT_NO_FATAL_FAILURE(TakeWhatAWriterKeepingItsHandleWrote(writer, path));
  writer.write("go\n"); // after the rename and the run
  ASSERT_TRUE(WaitForLine(writer, "written"));
  EXPECT_EQ(RunImporter(path), 0); // no file under the name
  writer.write("go\n");
  ASSERT_TRUE(writer.waitForFinished(30000));
  ASSERT_EQ(writer.exitCode(), 0);
  RunImporter(path);
  RunImporter(path);
  EXPECT_EQ(Bookings("bk202403"), "100/20240305/480/1 100/20240305/540/1 100/20240305/600/1");
  EXPECT_EQ(Files().size(), 1);
}

// Two importers read one file, a writer adds a line between their reads, and
// the longer read commits first (the other is held after its read): the
// shorter one's lines are not stored again, nor by the run after them.
TEST_F(BookingFileImportTest, TwoImportersWithAWriterBetweenTheirReadsStoreEachLineOnce)
{
  const QString path = dir.filePath(QStringLiteral("import.txt"));
  QProcess held;
  ASSERT_NO_FATAL_FAILURE(WriteWhileAnImportIsHeld({}, path, held));
  RunImporter(path);
  held.write("go\n");
  ASSERT_TRUE(held.waitForFinished(60000));
  RunImporter(path);
  EXPECT_EQ(Bookings("bk202403"), "100/20240305/480/1 100/20240305/720/1");
  EXPECT_EQ(Files().size(), 1);
}

// A writer saves the file as a new one renamed over the name, while an
// import that read the old one is held: the next run stores the new line,
// and only it.
TEST_F(BookingFileImportTest, AWriterReplacingTheFileDuringAnImportHasItsNewLineStoredOnce)
{
  const QString path = dir.filePath(QStringLiteral("import.txt"));
  QProcess held;
  ASSERT_NO_FATAL_FAILURE(WriteWhileAnImportIsHeld({QStringLiteral("--replace")}, path, held));
  held.write("go\n");
  ASSERT_TRUE(held.waitForFinished(60000));
  EXPECT_EQ(held.exitCode(), 1);
  EXPECT_EQ(RunImporter(path), 1);
  EXPECT_EQ(Bookings("bk202403"), "100/20240305/480/1 100/20240305/720/1");
  EXPECT_EQ(Files().size(), 2);
}

// The marks of a database of the last release (keyed by the checksum, many
// of them) are found by the file's name: the import stores only what
// followed the marked part. Then an import does not wait for another file's
// import that has not committed its mark yet.
TEST_F(BookingFileImportTest, MarksOfAnOlderDatabaseAreFoundByNameWithoutWaitingForOtherFiles)
{
  Exec(QStringLiteral("CREATE TABLE importedfile (`FileName` VARCHAR(500) NOT NULL, `Size` BIGINT NOT NULL, "
                      "`Checksum` CHAR(64) NOT NULL, PRIMARY KEY (`Checksum`, `Size`, `FileName`))"));
  for (int block = 0; block < 10; ++block) {
    QStringList rows;
    for (int i = 0; i < 500; ++i)
      rows << QStringLiteral("('/elsewhere/%1.txt', %2, SHA2('%1', 256))").arg(block * 500 + i).arg(100 + i);
    Exec(QStringLiteral("INSERT INTO importedfile (`FileName`, `Size`, `Checksum`) VALUES ")
         + rows.join(QLatin1Char(',')));
  }
  const QByteArray marked = "0;P100;05.03.24;8:00;1;;\n";
  const QString path = WriteFile(QStringLiteral("import.txt"), marked + "0;P100;05.03.24;9:00;1;;\n");
  Exec(QStringLiteral("INSERT INTO importedfile (`FileName`, `Size`, `Checksum`) VALUES ('%1', %2, '%3')")
           .arg(path)
           .arg(marked.size())
           .arg(QString::fromLatin1(QCryptographicHash::hash(marked, QCryptographicHash::Sha256).toHex())));
  EXPECT_EQ(RunImporter(path), 1);
  EXPECT_EQ(Bookings("bk202403"), "100/20240305/540/1");

  CDbTransaction other;
  ASSERT_TRUE(other.IsOpen());
  Exec(QStringLiteral("INSERT INTO importedfile (`FileName`, `Size`, `Checksum`) VALUES ('/elsewhere/open.txt', 5, "
                      "SHA2('open', 256))"));
  WriteFile(QStringLiteral("import.txt"), "0;P100;05.03.24;10:00;1;;\n");
  QProcess importer;
  importer.start(QStringLiteral(QV_IMPORT_CHILD), {TestConnectionString(DatabaseName()), path});
  const bool finished = importer.waitForFinished(20000);
  EXPECT_TRUE(finished) << "the import waits for another file's mark";
  EXPECT_TRUE(other.Commit());
  ASSERT_TRUE(finished || importer.waitForFinished(120000));
  EXPECT_EQ(importer.exitCode(), 1);
  EXPECT_EQ(Bookings("bk202403"), "100/20240305/540/1 100/20240305/600/1");
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM importedfile")), "5004");
}

// A name longer than the mark's column would be cut and never found again:
// the file is left where it is, with a journal line.
TEST_F(BookingFileImportTest, AFileWithAPathTooLongForItsMarkIsLeftWithAJournalLine)
{
  QString folder = dir.path();
  for (const char letter : {'a', 'b', 'c'}) {
    folder += QLatin1Char('/') + QString(200, QLatin1Char(letter));
    ASSERT_TRUE(QDir().mkpath(folder));
  }
  const QString path = folder + QStringLiteral("/import.txt");
  ASSERT_GE(path.size(), 600);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0;P100;05.03.24;8:00;1;;\n");
  }
  EXPECT_EQ(term.ImportBookingFile(path), 0);
  EXPECT_EQ(Bookings("bk202403"), "");
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(dialog.statusTexts.filter(QStringLiteral("länger als 500 Zeichen")).size(), 1);
}

// Another system's process writes the file while the time task imports it:
// a last line without its line end is not taken half (a correction of 120
// minutes written as far as "1"); the file stays for the next run, which
// takes it whole.
TEST_F(BookingFileImportTest, AFileStillBeingWrittenWaitsForItsLastLine)
{
  const QString path = dir.filePath(QStringLiteral("import.txt"));
  QProcess writer;
  writer.start(QStringLiteral(QV_WRITER_CHILD),
               {path, QStringLiteral("0;P100;05.03.24;8:00;1;;\n0;P100;05.03.24;9:00;1;;Time1:1"), QStringLiteral("20;\n")});
  ASSERT_TRUE(writer.waitForReadyRead(30000)) << writer.errorString().toStdString();
  EXPECT_EQ(term.ImportBookingFile(path), 0);
  EXPECT_EQ(Bookings("bk202403"), "");
  EXPECT_EQ(Files(), QStringList{"import.txt"});

  writer.write("go\n");
  ASSERT_TRUE(writer.waitForFinished(30000));
  ASSERT_EQ(writer.exitCode(), 0);
  EXPECT_EQ(term.ImportBookingFile(path), 1);
  EXPECT_EQ(Bookings("bk202403"), "100/20240305/480/1 100/20240305/540/1");
  EXPECT_EQ(Rows("ct202403", "TRIM(cardnr), time1"), "100/120");
  EXPECT_EQ(Files(), QStringList{"import2403051.txt"});
}

// Two terminal services (two processes) import one file at once: every line
// is stored once, the file renamed once, and only one of them reports it.
TEST_F(BookingFileImportTest, TwoProcessesImportingOneFileStoreEachLineOnce)
{
  constexpr int kLines = 3000;
  QByteArray bytes;
  for (int i = 0; i < kLines; ++i)
    bytes += QStringLiteral("0;%1;%2.03.24;%3:%4;1;;\n")
                 .arg(i % 2 ? "P100" : "P200")
                 .arg(i / 2 % 28 + 1, 2, 10, QLatin1Char('0'))
                 .arg(6 + i / 28 % 12)
                 .arg(i % 60, 2, 10, QLatin1Char('0'))
                 .toLatin1();
  const QString path = WriteFile(QStringLiteral("import.txt"), bytes);
  QProcess importers[2];
  for (QProcess& importer : importers)
    importer.start(QStringLiteral(QV_IMPORT_CHILD), {TestConnectionString(DatabaseName()), path});
  QList<int> results;
  for (QProcess& importer : importers) {
    ASSERT_TRUE(importer.waitForFinished(240000));
    results << (importer.exitStatus() == QProcess::NormalExit ? importer.exitCode() : -1);
  }
  std::sort(results.begin(), results.end());
  EXPECT_EQ(results, (QList<int>{0, 1}));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM bk202403")), QString::number(kLines));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM jb202403")), QString::number(kLines / 2));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT persid, `date`) FROM calcta")), "56"); // two persons, 28 days each
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM importedfile")), "1");
  EXPECT_EQ(Files().size(), 1);
  EXPECT_FALSE(Files().contains(QStringLiteral("import.txt")));
}

// A terminal read holds its transaction open with a person's day queued; an
// import of other persons in another process goes on meanwhile instead of
// waiting for it.
TEST_F(BookingFileImportTest, AnOpenIntakeDoesNotHoldOffAnImportInAnotherProcess)
{
  CDbTable queue;
  ASSERT_TRUE(OpenOrCreateTable(queue, QStringLiteral("CalcTA")));
  ASSERT_TRUE(term.QueueRecalc(QStringLiteral("300"), QStringLiteral("20240301")));
  const QString path = WriteFile(QStringLiteral("import.txt"), "0;P100;05.03.24;8:00;1;;\n0;P200;06.03.24;9:00;1;;\n");
  CDbTransaction read;
  ASSERT_TRUE(read.IsOpen());
  ASSERT_TRUE(term.QueueRecalc(QStringLiteral("300"), QStringLiteral("20240302")));
  QProcess importer;
  importer.start(QStringLiteral(QV_IMPORT_CHILD), {TestConnectionString(DatabaseName()), path});
  const bool finished = importer.waitForFinished(20000);
  EXPECT_TRUE(finished) << "the import waits for the open read";
  EXPECT_TRUE(read.Commit());
  ASSERT_TRUE(finished || importer.waitForFinished(120000));
  EXPECT_EQ(importer.exitCode(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(TRIM(persid), '/', `date`) ORDER BY persid, `date`) "
                                  "FROM calcta")),
            "100/20240305,200/20240306,300/20240301,300/20240302");
}

namespace {
// A line of 8:00 after one that holds no booking: an importer with --hold
// stops at the journal line of the latter, after its take and read.
const QByteArray kHeldFile = "unreadable\n0;P100;05.03.24;8:00;1;;\n";

int Finished(QProcess& child)
{
  if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit)
    return -1;
  return child.exitCode();
}
} // namespace

// An importer killed after its take, before its store, and the next run a
// month later: the taken file is stored then, once.
TEST_F(BookingFileImportTest, AFileTakenByARunThatDiedIsStoredByARunAMonthLater)
{
  const QString path = WriteFile(QStringLiteral("import.txt"), kHeldFile);
  QProcess held;
  held.start(QStringLiteral(QV_IMPORT_CHILD), {TestConnectionString(DatabaseName()), path, QStringLiteral("--hold")});
  ASSERT_TRUE(WaitForLine(held, "held"));
  held.kill();
  held.waitForFinished(30000);
  ASSERT_FALSE(Files().contains(QStringLiteral("import.txt")));
  clock.Set(QDateTime::currentDateTime().addDays(30));
  EXPECT_EQ(term.ImportBookingFile(path), 0);
  EXPECT_EQ(term.ImportBookingFile(path), 0);
  EXPECT_EQ(Bookings("bk202403"), "100/20240305/480/1");
}

// A writer keeps its handle on the renamed file and writes into it six days
// and a month after the rename: each later run stores what it added, once.
TEST_F(BookingFileImportTest, AWriterKeepingItsHandleHasLinesOfDaysLaterStored)
{
  const QString path = dir.filePath(QStringLiteral("import.txt"));
  QProcess writer;
  ASSERT_NO_FATAL_FAILURE(TakeWhatAWriterKeepingItsHandleWrote(writer, path));
  for (const int days : {6, 30}) {
    SCOPED_TRACE(days);
    writer.write("go\n");
    ASSERT_TRUE(WaitForLine(writer, "written"));
    clock.Set(QDateTime::currentDateTime().addDays(days));
    term.ImportBookingFile(path);
  }
  ASSERT_TRUE(writer.waitForFinished(30000));
  term.ImportBookingFile(path);
  EXPECT_EQ(Bookings("bk202403"), "100/20240305/480/1 100/20240305/540/1 100/20240305/600/1");
}

// A renamed file edited after its store (a wrong personnel number mended
// in place) is not stored again: one journal line says so, naming the
// line that was not stored.
TEST_F(BookingFileImportTest, ARenamedFileEditedAfterItsStoreIsNotStoredAgain)
{
  const QString path = WriteFile(QStringLiteral("import.txt"), "0;P100;05.03.24;8:00;1;;\n0;P999;05.03.24;16:30;1;;\n");
  ASSERT_EQ(term.ImportBookingFile(path), 1);
  const QString renamed = dir.filePath(QStringLiteral("import2403051.txt"));
  {
    QFile file(renamed);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    bytes.replace("P999", "P200");
    ASSERT_TRUE(file.seek(0));
    file.write(bytes);
  }
  StandStill(renamed);
  EXPECT_EQ(term.ImportBookingFile(path), 0);
  EXPECT_EQ(term.ImportBookingFile(path), 0);
  EXPECT_EQ(Bookings("bk202403"), "100/20240305/480/1");
  EXPECT_EQ(Bookings("badbooks"), "P999/20240305/990/1");
  EXPECT_EQ(dialog.statusTexts.filter(QStringLiteral("ihre Zeile 2 wurde nicht gespeichert")).size(), 1);
  // A new file under the name is stored as ever.
  EXPECT_EQ(term.ImportBookingFile(WriteFile(QStringLiteral("import.txt"), "0;P100;05.03.24;9:00;1;;\n")), 1);
  EXPECT_EQ(Bookings("bk202403"), "100/20240305/480/1 100/20240305/540/1");
}

// Importer B chose the renamed name and is held at its rename; importer A
// takes the file meanwhile and reads it, and a new file comes under the
// name: B's rename of the new file leaves A's taken file alone, and every
// line of both is stored once.
TEST_F(BookingFileImportTest, TwoImportersMeetingAtTheRenameKeepBothFiles)
{
  const QString path = WriteFile(QStringLiteral("import.txt"), kHeldFile);
  QProcess atRename;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_HOLD_RENAME));
  environment.insert(QStringLiteral("QV_HOLD_RENAME_IN"), QDir(dir.path()).canonicalPath());
  atRename.setProcessEnvironment(environment);
  atRename.start(QStringLiteral(QV_IMPORT_CHILD), {TestConnectionString(DatabaseName()), path});
  ASSERT_TRUE(WaitForLine(atRename, "held"));
  QProcess afterRead;
  afterRead.start(QStringLiteral(QV_IMPORT_CHILD),
                  {TestConnectionString(DatabaseName()), path, QStringLiteral("--hold")});
  ASSERT_TRUE(WaitForLine(afterRead, "held"));
  WriteFile(QStringLiteral("import.txt"), "0;P100;05.03.24;12:00;1;;\n");
  atRename.write("go\n");
  EXPECT_EQ(Finished(atRename), 1);
  afterRead.write("go\n");
  EXPECT_EQ(Finished(afterRead), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(`time` ORDER BY `time`) FROM bk202403")), "480,720");
  EXPECT_EQ(Files().size(), 2);
  EXPECT_FALSE(Files().contains(QStringLiteral("import.txt")));
}

// A time task every minute renames more than 999 files a day: the counter
// goes on with more digits. An empty file is not taken.
TEST_F(BookingFileImportTest, TheCounterGoesOnPast999AndAnEmptyFileStays)
{
  ASSERT_EQ(term.ImportBookingFile(WriteFile(QStringLiteral("import.txt"), "0;P100;05.03.24;8:00;1;;\n")), 1);
  for (int counter = 2; counter <= 999; ++counter)
    WriteFile(QStringLiteral("import240305%1.txt").arg(counter), {});
  EXPECT_EQ(term.ImportBookingFile(WriteFile(QStringLiteral("import.txt"), "0;P100;05.03.24;9:00;1;;\n")), 1);
  EXPECT_TRUE(Files().contains(QStringLiteral("import2403051000.txt")));
  EXPECT_EQ(term.ImportBookingFile(WriteFile(QStringLiteral("import.txt"), {})), 0);
  EXPECT_TRUE(Files().contains(QStringLiteral("import.txt")));
  EXPECT_EQ(Bookings("bk202403"), "100/20240305/480/1 100/20240305/540/1");
}

// A folder the importer may read but not change (a read-only share; for an
// ordinary account a folder without the right to write): the file is
// stored where it lies, and what its writer adds later once.
TEST_F(BookingFileImportTest, AFileInAFolderThatCannotBeChangedIsStoredInPlace)
{
  const QString path = WriteFile(QStringLiteral("import.txt"), "0;P100;05.03.24;8:00;1;;\n");
  QStringList readOnly;
  if (::geteuid() == 0)
    readOnly << QStringLiteral("--read-only-folder");
  else
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  const int first = RunImporter(path, readOnly);
  if (first == 5)
    GTEST_SKIP() << "no mount of a folder of its own here";
  EXPECT_EQ(first, 1);
  EXPECT_EQ(RunImporter(path, readOnly), 1);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("0;P100;05.03.24;9:00;1;;\n");
  file.close();
  EXPECT_EQ(RunImporter(path, readOnly), 1);
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(Bookings("bk202403"), "100/20240305/480/1 100/20240305/540/1");
  EXPECT_EQ(Files(), QStringList{"import.txt"});
}

// A folder of any name imports, one that latin1 cannot spell too.
TEST_F(BookingFileImportTest, AFolderOfAnyNameImports)
{
  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Buchungen Łódź"))));
  const QString path = WriteFile(QStringLiteral("Buchungen Łódź/import.txt"), "0;P100;05.03.24;8:00;1;;\n");
  EXPECT_EQ(RunImporter(path), 1);
  WriteFile(QStringLiteral("Buchungen Łódź/import.txt"), "0;P100;05.03.24;9:00;1;;\n");
  EXPECT_EQ(RunImporter(path), 1);
  EXPECT_EQ(RunImporter(path), 0);
  EXPECT_EQ(Bookings("bk202403"), "100/20240305/480/1 100/20240305/540/1");
  EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Buchungen Łódź"))).entryList(QDir::Files).size(), 2);
}

// One folder reached directly by one importer and through a link by another
// is one folder: each line is stored once.
TEST_F(BookingFileImportTest, AFolderReachedThroughALinkIsTheSameFolder)
{
  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("share"))));
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("share")), dir.filePath(QStringLiteral("link"))));
  const QString direct = dir.filePath(QStringLiteral("share/import.txt"));
  const QString linked = dir.filePath(QStringLiteral("link/import.txt"));
  WriteFile(QStringLiteral("share/import.txt"), "0;P100;05.03.24;8:00;1;;\n");
  EXPECT_EQ(RunImporter(direct), 1);
  EXPECT_EQ(RunImporter(linked), 0);
  WriteFile(QStringLiteral("share/import.txt"), "0;P100;05.03.24;9:00;1;;\n");
  EXPECT_EQ(RunImporter(linked), 1);
  EXPECT_EQ(RunImporter(direct), 0);
  EXPECT_EQ(Bookings("bk202403"), "100/20240305/480/1 100/20240305/540/1");
  EXPECT_EQ(QDir(dir.filePath(QStringLiteral("share"))).entryList(QDir::Files).size(), 2);
}

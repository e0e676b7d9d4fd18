// A run's look at the renamed files of a booking file's folder: one folder
// under two mount paths is one name, a copy of a folder is not, a renamed
// file that is another file going on with its stored part is read, a marker
// that gives no id stops the folder's import, a removed marker comes back
// with the folder's id on any machine, a look that saw nothing (a
// share not mounted, a listing that failed, a clock ahead) moves no mark, a
// writer that sets a file's time back is seen, and a file that fails on
// every run costs little.
//
// The promises of the take, the read and the folder's marker, each with
// the tests that hold it (Import: BookingFileImportTest, Take:
// BookingFileTakeTest, Cluster: ClusterIntakeTest, the others here):
//
// | Promise                                               | Tests                                             |
// |-------------------------------------------------------|---------------------------------------------------|
// | every line once, writer appending per line or keeping | Import.LinesAppendedWhileTheFileIsImportedAre..., |
// | its handle (also into the renamed file, days later)   | Import.AWriterKeepingTheFileOpenHasItsLater...,   |
// |                                                       | Import.AWriterKeepingItsHandleHasLinesOfDays...   |
// | every line once, writer replacing the file            | Import.AWriterReplacingTheFileDuringAnImport...,  |
// |                                                       | Take.AFileReplacedRightAfterTheTakeIsKept         |
// | every line once, two importers (processes, nodes)     | Import.TwoProcessesImportingOneFile...,           |
// |                                                       | Import.TwoImportersWithAWriterBetweenTheirReads..,|
// |                                                       | Import.TwoImportersMeetingAtTheRenameKeepBoth..., |
// |                                                       | Take.TwoImportersFinishingOneTakeLeaveOne...,     |
// |                                                       | Cluster.TwoImportersOnTwoNodesStoreEachLine...    |
// | an importer killed mid-take: the next run finishes it | Take.ATakeKilledAfterItsFirstCallIsFinished...,   |
// |                                                       | Import.AFileTakenByARunThatDiedIsStoredByARun...  |
// | upgrade from 634d49b: its marks and its importer      | Import.MarksOfAnOlderDatabaseAreFoundByName...,   |
// | beside this one, its second link of a taken file      | AnImporterOfTheLastReleaseBesideThisOneStores..., |
// |                                                       | Take.AWritersNameLeftAsASecondLinkOfARenamed...,  |
// |                                                       | Take.ATableOfTakesOfTheLastReleaseGetsPrivate...  |
// | upgrade from 18e45cb: rows keyed by path, without     | OneFolderUnderTwoMountPathsIsOneName,             |
// | change times or inode numbers                         | AnAppendWithTheTimeSetBackIsStoredOnce,           |
// |                                                       | RowsOfTheLastReleaseTakeNoInodeNumberFromACopy,   |
// |                                                       | AChangedMarkerStoresNoLineTwice (upper-case id)   |
// | upgrade from c55afe5: a row it marked edited or gave  | ARowThatNamesACopysInodeStopsNoFileThatGoesOn...  |
// | a copy's inode number, its tables without line sums   |---------------------------------------------------|
// | a copy of the folder: the original's lines go on      | ACopiedFolderChangesNoRowOfTheOriginal,           |
// | being stored, whatever inode number the copy has;     | ARowThatNamesACopysInodeStopsNoFileThatGoesOn..., |
// | the copy's refusal in its own machine's journal       | RowsOfTheLastReleaseTakeNoInodeNumberFromACopy    |
// | another file going on with the stored part (saved by  | AnotherFileGoingOnWithTheStoredPartHasItsNew...,  |
// | replacing, restored from a backup, moved, renumbered) | ACopiedFolderChangesNoRowOfTheOriginal (moved)    |
// | a file that departs from its stored part: not stored, | Import.ARenamedFileEditedAfterItsStoreIsNot...,   |
// | its refusal names exactly the lines not stored (by    | ARefusalNamesExactlyTheLinesNotStoredAndIts...    |
// | their sums, also of 5bd404a's rows) or says nothing   |                                                   |
// | is lost; its mend brings every line in once           |                                                   |
// | line ends: a renamed file saved again with CRLF goes  | ARefusalNamesExactlyTheLinesNotStoredAndIts...    |
// | on with its stored lines                              |---------------------------------------------------|
// | a repeated line (a double swipe): each stored line    | ARefusalNamesExactlyTheLinesNotStoredAndIts...    |
// | stands for one line of its text, so a refusal names   |                                                   |
// | the repeat too                                        |---------------------------------------------------|
// | a refusal decided by the name's takes alone: a file   | ARefusalIsDecidedByTheTakesAndFollowingIt...      |
// | that follows one is a new file like any other, no     |                                                   |
// | follow rewrites a row: a renamed file saved again by  |                                                   |
// | a tool, one overwritten by a copy of another (CRLF,   |                                                   |
// | a folder latin1 cannot spell), a mend with CRLF, a    |                                                   |
// | copy's refusal followed in the copy, a named line     |                                                   |
// | taken and then restored alone: every line once        |---------------------------------------------------|
// | a refusal is said by each run (a process of its own): | ARefusalIsSaidByEachRunAndItsMendStoresEach...    |
// | nothing records it as said; its mend written again    |                                                   |
// | after newer lines stores nothing twice                |---------------------------------------------------|
// | a refusal followed literally whose named lines begin  | ARefusalNamesExactlyTheLinesNotStoredAndIts...,   |
// | with the repeat of a stored booking: every other line | ARepeatFirstAmongTheLinesAnInPlaceRefusal...      |
// | once, the repeat named in the journal, to be entered  |                                                   |
// | by hand (never dropped unsaid), also in place         |---------------------------------------------------|
// | a booking swiped again after a take, alone or before  | ABookingSwipedAgainAfterATakeIsNamedInTheJournal  |
// | a new booking (not told from a copy of the take): not |                                                   |
// | stored again, but named in the journal; a file that   |                                                   |
// | holds a take's lines whole is said as a start is      |---------------------------------------------------|
// | a new file holding a start of a take's lines (a       | ANewFileHoldingAStartOfATakeStoresNothing         |
// | backup restored beside or in place, two importers     |                                                   |
// | with a writer saving anew between them) stores        |                                                   |
// | nothing, said once; also with 5bd404a's line sums     |---------------------------------------------------|
// | a name reads and carries only its own renamed files   | ANameReadsOnlyItsOwnRenamedFiles                  |
// | (term1.txt beside term10.txt); a carry keeps the      |                                                   |
// | earlier look and change mark; a run with nothing new  |                                                   |
// | rewrites no row                                       |---------------------------------------------------|
// | a file is stored through its own row: a store changes | AFileIsStoredOnlyThroughItsOwnRow                 |
// | a file's row only where that still holds what was     |                                                   |
// | read, so no two importers of any names store from     |                                                   |
// | one file                                              |---------------------------------------------------|
// | look-alike names on any date (term1.txt beside        | LookAlikeNamesStoreEachLineOnceWhenTheirImport... |
// | term10.txt on 15 October 2030, term.txt beside        |                                                   |
// | term0003.txt today), their importers at once: a       |                                                   |
// | name reads only renamed files with a row of its own   |---------------------------------------------------|
// | 5bd404a's mixed rows given back: once, a name takes   | RowsAnOlderReleaseMixedGoBackToTheirNames         |
// | its files' rows back from the other names' keys,      |                                                   |
// | look-alikes decided by the take (its private name,    |                                                   |
// | else its day); a restored backup of either name       |                                                   |
// | stores nothing                                        |---------------------------------------------------|
// | an account without ALTER on the release before's      | AnAccountWithoutAlterTakesRowsBackOnceAndThen..., |
// | tables: each name gives its rows back once (a row of  | the booking-file benchmark (docs/benchmarks.md)   |
// | its own records it), then a run with nothing new      |                                                   |
// | rewrites no row and sends what one with ALTER sends;  |                                                   |
// | the give-back locks only the rows it moves, so twelve |                                                   |
// | importers of one folder at once wait for none         |---------------------------------------------------|
// | a give-back whose row has gone at its lock (carried   | ARowGoneWhenTheGiveBackLocksItIsLookedForAgain    |
// | to another key meanwhile) is not recorded: the next   |                                                   |
// | run looks again and takes the row back                |---------------------------------------------------|
// | a marker copied from another folder stops its folder, | AMarkerCopiedFromAnotherFolderLosesNoLine         |
// | once; deleted, every line comes in once               |---------------------------------------------------|
// | one folder under two mount paths (or a link) is one   | OneFolderUnderTwoMountPathsIsOneName,             |
// |                                                       | Import.AFolderReachedThroughALinkIsTheSame...     |
// | file systems: no rename flags, no links, links        | Take.AFileSystemWithoutLinksImports,              |
// | refused (EPERM), a folder that may not be changed     | Take.ATakeAnotherImporterFinishedWhereLinksAre...,|
// |                                                       | Import.AFileInAFolderThatCannotBeChangedIs...     |
// | a file read in place: one that holds a start of its   | AFileReadInPlaceThatHoldsAStartOfItsStored...     |
// | stored lines stores nothing and keeps its stored      |                                                   |
// | part; one that departs from them is refused; one      |                                                   |
// | saved again with CRLF goes on with them               |---------------------------------------------------|
// | marker state: missing, removed, unreadable, empty,    | AMarkerThatGivesNoIdStopsTheImportOfItsFolder..., |
// | garbage, another id, upper case, a named pipe, a link;| AChangedMarkerStoresNoLineTwice, and the table of |
// | host name and mount path                              | the marker's promises before ARemovedMarker...    |
// | a look that saw nothing moves no mark                 | AWeekendOfLooksThatSawNothingLosesNoLaterLine     |
// | a failure on every run is journalled once             | AFileThatFailsOnEveryRunIsJournalledOnce...,      |
// |                                                       | Take.AClaimTheServerRefusesIsJournalled...,       |
// |                                                       | Take.AFileWithoutReadRightIsJournalledOnce        |
// | an account that may not create tables imports; a      | AnAccountWithoutCreateImportsAndAFailing...       |
// | failing statement on the import's tables is said once |                                                   |
// | with its table (and the column it lacks) and the      |                                                   |
// | server's message                                      |---------------------------------------------------|
// | an account without ALTER: imports into tables without | AnAccountWithoutAlterImportsWithoutTheLast...,    |
// | the last release's Inode or the first lines' index    | TakesOfTheReleaseBeforeAreFoundByTheirFirst...    |
// | (the release before's); a table without a column      |                                                   |
// | the import reads: nothing imported, said once with    |                                                   |
// | table and column, and that an account with ALTER must |                                                   |
// | run once                                              |---------------------------------------------------|
// | a new file finds the takes that begin as it does by   | TakesOfTheReleaseBeforeAreFoundByTheirFirst...,   |
// | an index of their first lines, also the takes of the  | the booking-file benchmark (docs/benchmarks.md)   |
// | release before: a long history costs no more than a   |                                                   |
// | short one                                             |---------------------------------------------------|
#include "BookingFileLines.h"
#include "ChildLine.h"
#include "JournalLines.h"
#include "TermFakes.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "support/TestDatabase.h"
#include "terminals/TermBase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// Line i books person P100 at 7:00 plus i minutes on 1 March 2024.
QByteArray Line(int i) { return BookingFileLine(QStringLiteral("P100"), i); }

QString KeyOf(const QString& path)
{
  return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex());
}

class BookingFileLookTest : public DbTest {
protected:
  void SetUp() override
  {
    for (const char* table : {"persstam", "bk202403", "badbooks", "calcta", "importedfile", "importedtake",
                              "importedname", "importedfolder"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(table));
    CDbTable persons;
    ASSERT_TRUE(OpenOrCreateTable(persons, QStringLiteral("PersStam")));
    Exec(QStringLiteral("INSERT INTO persstam (filenr, persnr, cardnr, injob) VALUES (100, 'P100', '1', 'F')"));
    QDir(dir.filePath(QStringLiteral("share"))).removeRecursively();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("share")));
    share = QDir(dir.path()).canonicalPath() + QStringLiteral("/share");
    path = share + QStringLiteral("/import.txt");
    term.CommDlg = &dialog;
  }

  static void Write(const QString& file, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
  {
    QFile out(file);
    ASSERT_TRUE(out.open(mode));
    out.write(bytes);
  }
  // The import started in a process of its own, with more of its environment,
  // on the test's connection or another.
  static void StartImporter(QProcess& importer, const QString& file, const QStringList& options = {},
                            const QStringList& environment = {},
                            const QString& connection = TestConnectionString(DatabaseName()))
  {
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : environment)
      all.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    importer.setProcessEnvironment(all);
    importer.start(QStringLiteral(QV_IMPORT_CHILD), QStringList{connection, file} + options);
  }
  // The same run to its end; its result, -1 when it did not end.
  static int RunImporter(const QString& file, const QStringList& options = {},
                         const QStringList& environment = {},
                         const QString& connection = TestConnectionString(DatabaseName()))
  {
    QProcess importer;
    StartImporter(importer, file, options, environment, connection);
    if (!importer.waitForFinished(120000) || importer.exitStatus() != QProcess::NormalExit)
      return -1;
    return importer.exitCode();
  }
  // The connection of an account that may read and write the test's
  // database, but not change tables, nor create any unless it may create.
  static QString AccountWithout(bool mayCreate)
  {
    const QString user =
        QStringLiteral("qv_no%1_%2").arg(mayCreate ? "alter" : "create").arg(QCoreApplication::applicationPid());
    Exec(QStringLiteral("DROP USER IF EXISTS ") + user);
    Exec(QStringLiteral("CREATE USER ") + user + QStringLiteral(" IDENTIFIED BY 'secret'"));
    Exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE") + (mayCreate ? QStringLiteral(", CREATE") : QString())
         + QStringLiteral(" ON ") + DatabaseName() + QStringLiteral(".* TO ") + user);
    QString connection = TestConnectionString(DatabaseName());
    connection.replace(QRegularExpression(QStringLiteral("UID=[^;]*")), QStringLiteral("UID=") + user);
    return connection + QStringLiteral(";PWD=secret");
  }
  static qint64 InodeOf(const QString& file)
  {
    struct stat status {};
    return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? qint64(status.st_ino) : 0;
  }
  // The store of an importer of the last release; how many files it stored, -1 when it did not end.
  static int RunOldReleaseImporter(const QString& file)
  {
    QProcess importer;
    importer.start(QStringLiteral(QV_OLD_RELEASE_CHILD), {TestConnectionString(DatabaseName()), file});
    if (!importer.waitForFinished(120000) || importer.exitStatus() != QProcess::NormalExit)
      return -1;
    return importer.exitCode();
  }
  // The environment of an importer whose clock is days ahead (behind when negative).
  static QStringList ClockAhead(int days)
  {
    return {QStringLiteral("LD_PRELOAD=") + QStringLiteral(QV_FAKETIME),
            QStringLiteral("FAKETIME=%1%2d").arg(days < 0 ? "" : "+").arg(days),
            QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC=1")};
  }
  // The environment of an importer whose clock shows day; none for today.
  static QStringList ClockOn(const QDate& day)
  {
    return day.isValid() ? ClockAhead(int(QDate::currentDate().daysTo(day))) : QStringList();
  }
  // The minutes booked, in order: a line stored twice shows twice.
  static QString Times()
  {
    return Scalar(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(`time` ORDER BY `time`), '') FROM bk202403"));
  }
  // What a run with nothing new may not rewrite: the takes, and of the
  // names all but their looks.
  static QString RowsBesideLooks()
  {
    return Scalar(QStringLiteral("SELECT CONCAT((SELECT GROUP_CONCAT(CONCAT_WS('|', `PathKey`, `NameKey`, `FileName`, "
                                 "`Size`, `Checksum`, `Seen`, `Changed`, `LineSums`) ORDER BY `PathKey`) FROM "
                                 "importedtake), '/', (SELECT GROUP_CONCAT(CONCAT_WS('|', `NameKey`, `Runs`, "
                                 "`ChangeMark`, `FolderId`) ORDER BY `NameKey`) FROM importedname))"));
  }
  static QString LastLook(const QString& nameKey)
  {
    return Scalar(QStringLiteral("SELECT `LastLook` FROM importedname WHERE `NameKey` = '%1'").arg(nameKey));
  }
  QStringList RenamedFiles() const { return QDir(share).entryList(QDir::Files); }
  // The row of a stored part as 5bd404a kept its line sums: of each line
  // with its line end.
  static void SumLikeTheLastRelease(const QByteArray& stored)
  {
    QByteArray sums = QByteArray::number(stored.size()) + ':';
    for (const QByteArray& line : stored.split('\n'))
      if (!line.isEmpty())
        sums += QCryptographicHash::hash(line + '\n', QCryptographicHash::Sha256).toHex().left(8);
    Exec(QStringLiteral("UPDATE importedtake SET `LineSums` = '%1' WHERE `Size` = %2")
             .arg(QString::fromLatin1(sums))
             .arg(stored.size()));
  }
  // How many lines of the journal (the test's and its children's) name a
  // path under this test's folder and hold text.
  qsizetype JournalLines(const QString& text) const
  {
    return JournalLinesOf(QDir(dir.path()).canonicalPath(), text);
  }
  // The journal's refusals of files that begin with stored lines and depart from them.
  QStringList Refusals() const
  {
    return JournalLinesHolding(share, QStringLiteral(" beginn"))
        .filter(QRegularExpression(QStringLiteral(" beginnt (mit Zeilen, die unter diesem Namen|nicht mit den Zeilen)")));
  }
  // The refusals of files not refused before (refusedFiles gathers them)
  // that run journals.
  QStringList NewRefusals(const std::function<void()>& run, QStringList& refusedFiles) const
  {
    const qsizetype said = Refusals().size();
    run();
    QStringList refusals;
    for (const QString& refusal : Refusals().mid(said)) {
      const QString file = refusal.section(QStringLiteral("Buchungsdatei "), 1).section(QLatin1Char(' '), 0, 0);
      if (!refusedFiles.contains(file))
        refusals << refusal;
      refusedFiles << file;
    }
    return refusals;
  }
  // Follows each refusal as it reads, for three rounds at most: the lines
  // it names of its file (refused, the last refusal's), only those, written
  // into the booking file with the line end end; a run after each. The
  // refusals left, of files not refused before.
  QStringList FollowRefusals(QStringList refusals, QByteArray refused, QStringList& refusedFiles,
                             const QByteArray& end = "\n")
  {
    const QRegularExpression namedLines(QStringLiteral("ihre Zeilen? ([0-9, undbis]+) wurden? nicht gespeichert"));
    for (int round = 0; round < 3 && !refusals.isEmpty(); ++round) {
      const QRegularExpressionMatch named = namedLines.match(refusals.last());
      EXPECT_TRUE(named.hasMatch()) << refusals.last().toStdString();
      const QList<QByteArray> held = refused.split('\n');
      QByteArray mend;
      for (const int number : NamedNumbers(named.captured(1)))
        mend += held[number - 1].chopped(held[number - 1].endsWith('\r') ? 1 : 0) + end;
      Write(path, mend);
      refused = mend;
      refusals = NewRefusals([&] { EXPECT_EQ(RunImporter(path), 1); }, refusedFiles);
    }
    return refusals;
  }
  // The numbers a refusal names: "2, 6 und 7", "3 bis 5".
  static QList<int> NamedNumbers(const QString& named)
  {
    QList<int> all;
    for (const QString& part : QString(named).replace(QStringLiteral(" und "), QStringLiteral(", ")).split(QStringLiteral(", "))) {
      const QStringList range = part.split(QStringLiteral(" bis "));
      for (int i = range[0].toInt(); i <= range.last().toInt(); ++i)
        all << i;
    }
    return all;
  }
  // The journal's lines that name a file as beginning with a booking
  // stored before, to be entered by hand where it was booked again.
  QStringList RepeatsNamed() const
  {
    const QStringList lines = JournalLinesHolding(share, QStringLiteral(": ihre Zeile 1 wurde unter diesem Namen "
                                                                        "schon gespeichert und wird nicht noch einmal"));
    for (const QString& line : lines)
      EXPECT_TRUE(line.contains(QStringLiteral("geben Sie diese von Hand ein"))) << line.toStdString();
    return lines;
  }
  // The files journal lines name, each once.
  static QStringList FilesNamed(const QStringList& lines)
  {
    QStringList files;
    for (const QString& line : lines) {
      const QString file = line.section(QStringLiteral("Buchungsdatei "), 1).section(QLatin1Char(':'), 0, 0);
      if (!files.contains(file))
        files << file;
    }
    return files;
  }
  // Lines 0 to 2 of term10.txt and 5 to 7 of term1.txt stored, each name
  // by an importer of its own (its clock clock): the longer name's key and
  // the shorter's.
  std::pair<QString, QString> StoreLookAlikeNames(const QStringList& clock = {})
  {
    Write(share + QStringLiteral("/term10.txt"), Line(0) + Line(1) + Line(2));
    EXPECT_EQ(RunImporter(share + QStringLiteral("/term10.txt"), {}, clock), 1);
    const QString longerKey = Scalar(QStringLiteral("SELECT `NameKey` FROM importedtake"));
    Write(share + QStringLiteral("/term1.txt"), Line(5) + Line(6) + Line(7));
    EXPECT_EQ(RunImporter(share + QStringLiteral("/term1.txt"), {}, clock), 1);
    return {longerKey,
            Scalar(QStringLiteral("SELECT `NameKey` FROM importedtake WHERE `NameKey` <> '%1'").arg(longerKey))};
  }
  // As 5bd404a left them: every row under the holder's key, the other names' rows gone.
  static void MixRowsUnder(const QString& holderKey)
  {
    Exec(QStringLiteral("UPDATE importedtake SET `NameKey` = '%1'").arg(holderKey));
    Exec(QStringLiteral("DELETE FROM importedname WHERE `NameKey` <> '%1'").arg(holderKey));
  }
  // How many rows of term10.txt's files are not under its key, and of term1.txt's are.
  static QString RowsUnderTheOtherName(const QString& longerKey)
  {
    return Scalar(QStringLiteral("SELECT COUNT(*) FROM importedtake WHERE (`FileName` LIKE 'term10%') <> "
                                 "(`NameKey` = '%1')")
                      .arg(longerKey));
  }
  // A copy of a folder with its files' times, as cp -a makes.
  static void CopyFolder(const QString& from, const QString& to)
  {
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}), 0);
  }

  // A writer that keeps its handle, started on the booking file: it wrote
  // line 0 and writes each next one of count lines after a "go".
  void StartWriter(QProcess& writer, int count) const
  {
    QStringList arguments{path};
    for (int i = 0; i < count; ++i)
      arguments << QString::fromLatin1(Line(i));
    writer.start(QStringLiteral(QV_WRITER_CHILD), arguments);
    ASSERT_TRUE(WaitForChildLine(writer, "written"));
  }

  // A writer that kept its handle stores its first line, then the second
  // through the renamed file, and ends: renamed is the file both came from.
  void StoreTwoLinesOfAWriterThatKeptItsHandle(QString& renamed)
  {
    QProcess writer;
    ASSERT_NO_FATAL_FAILURE(StartWriter(writer, 2));
    ASSERT_EQ(RunImporter(path), 1);
    writer.write("go\n");
    ASSERT_TRUE(writer.waitForFinished(30000));
    EXPECT_EQ(RunImporter(path), 0);
    ASSERT_EQ(RenamedFiles().size(), 1);
    renamed = share + QLatin1Char('/') + RenamedFiles()[0];
  }

  QTemporaryDir dir;
  QString share; // the folder of the booking file
  QString path;  // the booking file
  TestClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
  RecordingCalc engine;
  RecordingCommLink dialog;
  CTermBase term;
};
} // namespace

// A share mounted at one path on one machine and at another on a second,
// upgraded from a release that keyed the folder by its path: a file taken
// by the first, then a writer that saves the file anew each time (its old
// lines too), the two importers alternating: each line is stored once.
TEST_F(BookingFileLookTest, OneFolderUnderTwoMountPathsIsOneName)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "a mount of its own needs root";
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
  const QStringList elsewhere{QStringLiteral("--mounted-at=") + dir.filePath(QStringLiteral("elsewhere"))};
  ASSERT_NO_FATAL_FAILURE(Write(path, Line(0)));
  ASSERT_EQ(RunImporter(path), 1);
  // As the last release left the folder: no marker, the rows under the keys of the paths, no folder ids.
  ASSERT_TRUE(QFile::remove(share + QStringLiteral("/.quorvalis-folder")));
  Exec(QStringLiteral("ALTER TABLE importedname DROP COLUMN `FolderId`"));
  Exec(QStringLiteral("UPDATE importedname SET `NameKey` = '%1'").arg(KeyOf(path)));
  for (const QString& renamed : RenamedFiles())
    Exec(QStringLiteral("UPDATE importedtake SET `NameKey` = '%1', `PathKey` = '%2' WHERE `FileName` = '%3'")
             .arg(KeyOf(path), KeyOf(share + QLatin1Char('/') + renamed), renamed));
  QProcess writer;
  writer.start(QStringLiteral(QV_WRITER_CHILD),
               {QStringLiteral("--replace"), path, QString::fromLatin1(Line(1)), QString::fromLatin1(Line(2)),
                QString::fromLatin1(Line(3))});
  ASSERT_TRUE(WaitForChildLine(writer, "written"));
  EXPECT_EQ(RunImporter(path), 1); // the folder gets its marker, the rows go over to it
  const int other = RunImporter(path, elsewhere);
  if (other == 5) {
    writer.kill();
    writer.waitForFinished();
    GTEST_SKIP() << "no mount of a folder of its own here";
  }
  EXPECT_EQ(other, 0); // nothing new
  writer.write("go\n");
  ASSERT_TRUE(WaitForChildLine(writer, "written"));
  EXPECT_EQ(RunImporter(path, elsewhere), 1);
  EXPECT_EQ(RunImporter(path), 0);
  writer.write("go\n");
  ASSERT_TRUE(WaitForChildLine(writer, "written"));
  EXPECT_EQ(RunImporter(path), 1);
  EXPECT_EQ(RunImporter(path, elsewhere), 0);
  ASSERT_TRUE(writer.waitForFinished(30000));
  EXPECT_EQ(Times(), "420,421,422,423");
  EXPECT_TRUE(QFile::exists(share + QStringLiteral("/.quorvalis-folder")));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT `NameKey`) FROM importedtake")), "1");
  EXPECT_EQ(RenamedFiles().size(), 4);
}

// A file is taken on a Friday; over the weekend the runs see nothing of the
// folder's renamed files, or run on a clock that is ahead; then the writer
// adds a line into the renamed file: the next run stores it. A run that saw
// nothing leaves the name's mark as it was; a clock ahead marks no later
// than the present. No marker is made where no file is.
TEST_F(BookingFileLookTest, AWeekendOfLooksThatSawNothingLosesNoLaterLine)
{
  struct WeekendCase {
    const char* name;
    int daysAhead;           // the clock of the weekend's runs
    QStringList environment; // of the weekend's runs, besides their clock
    bool unmounted = false;  // an empty mount point at the share's path
    bool keepsTheMark = true;
  };
  const QStringList shim{QStringLiteral("LD_PRELOAD=") + QStringLiteral(QV_HOLD_RENAME) + QLatin1Char(' ')
                         + QStringLiteral(QV_FAKETIME)};
  const WeekendCase cases[] = {
    {"the share is not mounted", 2, {}, true},
    {"the listing fails at opendir", 2, {QStringLiteral("QV_FAIL_LISTING=opendir")}},
    {"the listing fails at readdir", 2, {QStringLiteral("QV_FAIL_LISTING=readdir")}},
    {"the clock is ahead", 3, {}, false, false},
  };
  for (const WeekendCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_NO_FATAL_FAILURE(Write(path, Line(0)));
    ASSERT_EQ(RunImporter(path, {}, ClockAhead(-3)), 1);
    const QString nameKey = Scalar(QStringLiteral("SELECT `NameKey` FROM importedname"));
    const QString friday = LastLook(nameKey);
    const QString away = dir.filePath(QStringLiteral("away"));
    if (c.unmounted) {
      ASSERT_TRUE(QDir().rename(share, away));
      ASSERT_TRUE(QDir().mkdir(share));
    }
    QStringList environment = ClockAhead(c.daysAhead);
    if (!c.environment.isEmpty())
      environment << shim << QStringLiteral("QV_FAIL_LISTING_OF=") + share << c.environment;
    for (int run = 0; run < 3; ++run)
      EXPECT_EQ(RunImporter(path, {}, environment), 0);
    if (c.keepsTheMark)
      EXPECT_EQ(LastLook(nameKey), friday);
    else
      EXPECT_LE(LastLook(nameKey).toLongLong(), QDateTime::currentMSecsSinceEpoch());
    if (c.unmounted) {
      EXPECT_EQ(QDir(share).entryList(QDir::Files | QDir::Hidden), QStringList());
      ASSERT_TRUE(QDir().rmdir(share));
      ASSERT_TRUE(QDir().rename(away, share));
    }
    ASSERT_EQ(RenamedFiles().size(), 1);
    ASSERT_NO_FATAL_FAILURE(Write(share + QLatin1Char('/') + RenamedFiles()[0], Line(1), QIODevice::Append));
    RunImporter(path);
    EXPECT_EQ(Times(), "420,421");
  }
}

// A file taken two days ago, written then; its writer kept its handle,
// appends a line into the renamed file and sets its modification time back
// to what it was (touch -r), after a run on the present clock: the next run
// stores the line, once. Also where the take's tables are those of the last
// release, which had no change times.
TEST_F(BookingFileLookTest, AnAppendWithTheTimeSetBackIsStoredOnce)
{
  for (const bool lastReleaseTables : {false, true}) {
    SCOPED_TRACE(lastReleaseTables ? "the last release's tables" : "this release's tables");
    SetUp();
    const QDateTime twoDaysAgo = QDateTime::currentDateTimeUtc().addDays(-2);
    ASSERT_NO_FATAL_FAILURE(Write(path, Line(0)));
    QFile writer(path);
    ASSERT_TRUE(writer.open(QIODevice::Append));
    ASSERT_TRUE(writer.setFileTime(twoDaysAgo, QFileDevice::FileModificationTime));
    ASSERT_EQ(RunImporter(path, {}, ClockAhead(-2)), 1);
    if (lastReleaseTables) {
      Exec(QStringLiteral("ALTER TABLE importedtake DROP COLUMN `Changed`"));
      Exec(QStringLiteral("ALTER TABLE importedname DROP COLUMN `ChangeMark`"));
    }
    EXPECT_EQ(RunImporter(path), 0);
    ASSERT_EQ(writer.write(Line(1)), Line(1).size());
    ASSERT_TRUE(writer.flush());
    ASSERT_TRUE(writer.setFileTime(twoDaysAgo, QFileDevice::FileModificationTime));
    RunImporter(path);
    RunImporter(path);
    EXPECT_EQ(Times(), "420,421");
  }
}

// One folder with a booking file per terminal, a name beside a longer one
// whose renamed names look like its own (term1.txt and term10.txt,
// buchung.txt and buchung2.txt): the shorter name's first take comes after
// the longer's, its writer keeps its handle, both names are run in the
// present with nothing new, then the writer appends into the renamed file
// with the time set back to the days before (as if appended over a weekend
// the shorter name's importer was off, or set back by the writer). Every
// line is stored once, each name keeps its own rows, and a run with nothing
// new rewrites no row of the takes and none of the other name.
TEST_F(BookingFileLookTest, ANameReadsOnlyItsOwnRenamedFiles)
{
  struct NamesCase {
    const char* longer;
    const char* shorter;
    int appendedDaysAgo; // the appended file's modification time
  };
  const NamesCase cases[] = {
    {"term10.txt", "term1.txt", 2},
    {"term10.txt", "term1.txt", 3},
    {"buchung2.txt", "buchung.txt", 2},
    {"buchung2.txt", "buchung.txt", 3},
  };
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(std::string(c.shorter) + " beside " + c.longer + ", appended "
                 + std::to_string(c.appendedDaysAgo) + " days ago");
    SetUp();
    const QString longer = share + QLatin1Char('/') + QLatin1String(c.longer);
    const QString shorter = share + QLatin1Char('/') + QLatin1String(c.shorter);
    const QDateTime threeDaysAgo = QDateTime::currentDateTimeUtc().addDays(-3);
    ASSERT_NO_FATAL_FAILURE(Write(longer, Line(0)));
    ASSERT_EQ(RunImporter(longer, {}, ClockAhead(-3)), 1);
    ASSERT_NO_FATAL_FAILURE(Write(shorter, Line(1)));
    QFile writer(shorter);
    ASSERT_TRUE(writer.open(QIODevice::Append));
    ASSERT_TRUE(writer.setFileTime(threeDaysAgo, QFileDevice::FileModificationTime));
    ASSERT_EQ(RunImporter(shorter, {}, ClockAhead(-3)), 1);
    EXPECT_EQ(RunImporter(longer), 0);
    EXPECT_EQ(RunImporter(shorter), 0);
    const QString before = RowsBesideLooks();
    EXPECT_EQ(RunImporter(longer), 0);
    EXPECT_EQ(RunImporter(shorter), 0);
    EXPECT_EQ(RowsBesideLooks(), before);

    ASSERT_EQ(writer.write(Line(2)), Line(2).size());
    ASSERT_TRUE(writer.flush());
    ASSERT_TRUE(writer.setFileTime(QDateTime::currentDateTimeUtc().addDays(-c.appendedDaysAgo),
                                   QFileDevice::FileModificationTime));
    EXPECT_EQ(RunImporter(longer), 0);
    RunImporter(shorter);
    RunImporter(longer);
    RunImporter(shorter);
    EXPECT_EQ(Times(), "420,421,422");
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT `NameKey`) FROM importedtake")), "2");
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM importedname")), "2");
  }
}

// Names whose renamed names read as each other's: from 10 October 2030 the
// renamed files of term10.txt read as those of term1.txt (term103010151.txt
// as 1 January 2003, counter 51), and on any day those of term0003.txt as
// those of term.txt (term00032612181.txt as 26 March 2000). The longer
// name's importer is held after it read its new file (at the journal line
// of its unreadable line), the shorter name's importer runs meanwhile, then
// the first goes on: every line is stored once, each under its own name.
TEST_F(BookingFileLookTest, LookAlikeNamesStoreEachLineOnceWhenTheirImportersRunAtOnce)
{
  struct LookAlikeCase {
    const char* longer;
    const char* shorter;
    QDate day; // of the importers' clocks; invalid: today
  };
  const LookAlikeCase cases[] = {
    {"term10.txt", "term1.txt", QDate(2030, 10, 15)},
    {"term0003.txt", "term.txt", QDate()},
  };
  for (const LookAlikeCase& c : cases) {
    SCOPED_TRACE(std::string(c.shorter) + " beside " + c.longer);
    SetUp();
    const QStringList clock = ClockOn(c.day);
    const QString longer = share + QLatin1Char('/') + QLatin1String(c.longer);
    const QString shorter = share + QLatin1Char('/') + QLatin1String(c.shorter);
    ASSERT_NO_FATAL_FAILURE(Write(longer, "unreadable\n" + Line(0) + Line(1)));
    ASSERT_NO_FATAL_FAILURE(Write(shorter, Line(5)));
    QProcess held;
    StartImporter(held, longer, {QStringLiteral("--hold")}, clock);
    ASSERT_TRUE(WaitForChildLine(held, "held"));
    // Read by the shorter name as one of its own.
    const QDate day = c.day.isValid() ? c.day : QDate::currentDate();
    ASSERT_TRUE(RenamedFiles().contains(QString::fromLatin1(c.longer).chopped(4)
                                        + day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("1.txt")));
    EXPECT_EQ(RunImporter(shorter, {}, clock), 1);
    held.write("go\n");
    ASSERT_TRUE(held.waitForFinished(120000));
    EXPECT_EQ(held.exitCode(), 1);
    EXPECT_EQ(Times(), "420,421,425");
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT `NameKey`) FROM importedtake")), "2");
  }
}

// A name's importer reads a renamed file whose row is under its key but is
// the file of another name whose renamed names read as its own (term1.txt
// and term10.txt on 15 October 2030, their rows kept under term1.txt's key
// by 5bd404a, a writer appending to term10.txt's renamed file through its
// kept handle), and is held before its store. Meanwhile the other name's
// first run after the upgrade takes its file's row back and stores what was
// appended: the held importer, going on, finds the row no longer as it read
// it and stores nothing. Every line is stored once.
TEST_F(BookingFileLookTest, AFileIsStoredOnlyThroughItsOwnRow)
{
  const QStringList clock = ClockOn(QDate(2030, 10, 15));
  const QString longer = share + QStringLiteral("/term10.txt");
  const QString shorter = share + QStringLiteral("/term1.txt");
  QProcess writer;
  writer.start(QStringLiteral(QV_WRITER_CHILD),
               {longer, QString::fromLatin1(Line(0)), QStringLiteral("unreadable\n") + QString::fromLatin1(Line(1))});
  ASSERT_TRUE(WaitForChildLine(writer, "written"));
  ASSERT_EQ(RunImporter(longer, {}, clock), 1);
  ASSERT_NO_FATAL_FAILURE(Write(shorter, Line(5)));
  ASSERT_EQ(RunImporter(shorter, {}, clock), 1);
  const QString shorterKey =
      Scalar(QStringLiteral("SELECT `NameKey` FROM importedtake WHERE `FileName` NOT LIKE 'term10%'"));
  // As 5bd404a left them: every row under one name's key, the other name's row gone.
  Exec(QStringLiteral("ALTER TABLE importedname DROP COLUMN IF EXISTS `OwnRows`"));
  Exec(QStringLiteral("UPDATE importedtake SET `NameKey` = '%1'").arg(shorterKey));
  Exec(QStringLiteral("DELETE FROM importedname WHERE `NameKey` <> '%1'").arg(shorterKey));
  writer.write("go\n");
  ASSERT_TRUE(writer.waitForFinished(30000));
  QProcess held;
  StartImporter(held, shorter, {QStringLiteral("--hold")}, clock);
  ASSERT_TRUE(WaitForChildLine(held, "held"));
  RunImporter(longer, {}, clock);
  held.write("go\n");
  ASSERT_TRUE(held.waitForFinished(120000));
  RunImporter(shorter, {}, clock);
  RunImporter(longer, {}, clock);
  EXPECT_EQ(Times(), "420,421,425");
}

// 5bd404a carried the rows of names whose renamed names looked alike to one
// of their keys (term1.txt's and term10.txt's, the other name's row gone).
// After the upgrade each name takes its files' rows back, once; where a
// renamed name reads as one of both names (on 15 October 2030), the take
// decides, by its private name or, for rows of a release before private
// names, by the day it was taken. A restored backup of either name, a start
// of its stored take, then stores nothing. So too after an upgrade from the
// last release's tables, and on a fresh database; and by an account without
// ALTER, which cannot give those tables the column that records that the
// rows went back.
TEST_F(BookingFileLookTest, RowsAnOlderReleaseMixedGoBackToTheirNames)
{
  struct MixedCase {
    const char* name;
    QDate day;             // of the importers' clocks; invalid: today
    const char* holder;    // the name whose key holds every row; none: each name's its own
    bool privateNames;     // the rows keep their takes' private names
    bool lastReleaseTables;
    bool mayAlter = true;  // the importers' account after the upgrade
  };
  const MixedCase cases[] = {
    {"a fresh database", {}, nullptr, true, false},
    {"the last release's tables", {}, nullptr, true, true},
    {"5bd404a's rows under term1.txt's key", {}, "term1.txt", true, true},
    {"5bd404a's rows under term10.txt's key", {}, "term10.txt", true, true},
    {"on 15 October 2030 under term1.txt's key", QDate(2030, 10, 15), "term1.txt", true, true},
    {"on 15 October 2030 under term10.txt's key", QDate(2030, 10, 15), "term10.txt", true, true},
    {"on 15 October 2030 under term10.txt's key, no private names", QDate(2030, 10, 15), "term10.txt", false,
     true},
    {"5bd404a's rows under term1.txt's key, an account without ALTER", {}, "term1.txt", true, true, false},
    {"on 15 October 2030 under term10.txt's key, an account without ALTER", QDate(2030, 10, 15), "term10.txt",
     true, true, false},
  };
  for (const MixedCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const QStringList clock = ClockOn(c.day);
    const QString longer = share + QStringLiteral("/term10.txt");
    const QString shorter = share + QStringLiteral("/term1.txt");
    const auto [longerKey, shorterKey] = StoreLookAlikeNames(clock);
    if (c.lastReleaseTables) {
      Exec(QStringLiteral("ALTER TABLE importedname DROP COLUMN IF EXISTS `OwnRows`"));
      Exec(QStringLiteral("ALTER TABLE importedtake DROP INDEX IF EXISTS `ByFirstLines`, "
                          "DROP COLUMN IF EXISTS `FirstLines`"));
    }
    if (!c.privateNames)
      Exec(QStringLiteral("UPDATE importedtake SET `PrivateName` = ''"));
    if (c.holder)
      MixRowsUnder(QLatin1String(c.holder) == QLatin1String("term1.txt") ? shorterKey : longerKey);
    const QString account = c.mayAlter ? TestConnectionString(DatabaseName()) : AccountWithout(true);
    // The longer name's first run comes first: a row of its files that the
    // shorter name's run took would stay there.
    RunImporter(longer, {}, clock, account);
    ASSERT_NO_FATAL_FAILURE(Write(shorter, Line(5)));
    RunImporter(shorter, {}, clock, account);
    ASSERT_NO_FATAL_FAILURE(Write(longer, Line(0)));
    RunImporter(longer, {}, clock, account);
    RunImporter(shorter, {}, clock, account);
    EXPECT_EQ(Times(), "420,421,422,425,426,427");
    EXPECT_EQ(JournalLines(QStringLiteral("Tabelle")), 0);
    EXPECT_EQ(RowsUnderTheOtherName(longerKey), "0");
  }
}

// 5bd404a's mixed rows (every row under term1.txt's key, term10.txt's row
// gone) in the release before's tables, imported by an account without
// ALTER, which cannot give importedname the column that records the
// give-back: each name takes its files' rows back at its first run, and
// never again. A run with nothing new then rewrites no row and sends the
// statements an account with ALTER sends, but for the two alterations of
// the tables' missing columns it is refused on every run (the account may
// be given ALTER later); new lines of both names are stored once.
TEST_F(BookingFileLookTest, AnAccountWithoutAlterTakesRowsBackOnceAndThenSendsWhatOneWithAlterDoes)
{
  const QString longer = share + QStringLiteral("/term10.txt");
  const QString shorter = share + QStringLiteral("/term1.txt");
  const auto [longerKey, shorterKey] = StoreLookAlikeNames();
  Exec(QStringLiteral("ALTER TABLE importedname DROP COLUMN `OwnRows`"));
  Exec(QStringLiteral("ALTER TABLE importedtake DROP INDEX `ByFirstLines`, DROP COLUMN `FirstLines`"));
  MixRowsUnder(shorterKey);
  const auto rowsOfOtherNames = [&] { return RowsUnderTheOtherName(longerKey); };
  const QString withoutAlter = AccountWithout(true);
  const QString owner = TestConnectionString(DatabaseName());
  EXPECT_EQ(RunImporter(longer, {}, {}, withoutAlter), 0);
  EXPECT_EQ(RunImporter(shorter, {}, {}, withoutAlter), 0);
  EXPECT_EQ(rowsOfOtherNames(), "0");

  // The statements of a run with nothing new of each name on the connection.
  const auto nothingNew = [&](const QString& connection) {
    EXPECT_TRUE(theDatabase.Open(connection));
    const QString before = RowsBesideLooks();
    const quint64 sent = theDatabase.StatementCount();
    EXPECT_EQ(term.ImportBookingFile(longer), 0);
    EXPECT_EQ(term.ImportBookingFile(shorter), 0);
    const quint64 statements = theDatabase.StatementCount() - sent;
    EXPECT_TRUE(theDatabase.Open(owner));
    EXPECT_EQ(RowsBesideLooks(), before);
    return statements;
  };
  const quint64 withoutAlterSends = nothingNew(withoutAlter);
  // Gives the tables their columns; a release that gave back on each run
  // of the account without ALTER gives back here once more.
  RunImporter(longer);
  RunImporter(shorter);
  const quint64 withAlterSends = nothingNew(owner);
  const quint64 refusedAlterations = 2 * 2; // each run's of importedtake and importedname
  EXPECT_EQ(withoutAlterSends, withAlterSends + refusedAlterations);

  ASSERT_NO_FATAL_FAILURE(Write(longer, Line(3)));
  ASSERT_NO_FATAL_FAILURE(Write(shorter, Line(8)));
  EXPECT_EQ(RunImporter(longer, {}, {}, withoutAlter), 1);
  EXPECT_EQ(RunImporter(shorter, {}, {}, withoutAlter), 1);
  EXPECT_EQ(Times(), "420,421,422,423,425,426,427,428");
  EXPECT_EQ(rowsOfOtherNames(), "0");
  EXPECT_EQ(JournalLines(QStringLiteral("Tabelle")), 0);
}

// 5bd404a's mixed rows (term10.txt's under term1.txt's key), and another
// importer's carry that gives one of them another path key while
// term10.txt's first run after the upgrade takes them back: found without
// a lock, the row is gone when the give-back locks it. The give-back is
// not recorded, so the next run finds the row under its new key and takes
// it back too.
TEST_F(BookingFileLookTest, ARowGoneWhenTheGiveBackLocksItIsLookedForAgain)
{
  const QString longer = share + QStringLiteral("/term10.txt");
  const auto [longerKey, shorterKey] = StoreLookAlikeNames();
  const QString rowKey = Scalar(QStringLiteral("SELECT `PathKey` FROM importedtake WHERE `NameKey` = '%1'").arg(longerKey));
  MixRowsUnder(shorterKey);

  Exec(QStringLiteral("START TRANSACTION"));
  Exec(QStringLiteral("UPDATE importedtake SET `PathKey` = '%1' WHERE `PathKey` = '%2'")
           .arg(KeyOf(QStringLiteral("carried")), rowKey));
  QProcess importer;
  StartImporter(importer, longer);
  ASSERT_TRUE(importer.waitForStarted());
  // Its give-back's locking read of the rows found: it cannot end before the commit.
  const auto waitsAtTheGiveBack = [] {
    return Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE `INFO` LIKE 'SELECT "
                                 "`PathKey`, `NameKey` FROM importedtake WHERE `PathKey` IN (%FOR UPDATE'"))
           != QLatin1String("0");
  };
  QDeadlineTimer deadline(60000);
  while (!waitsAtTheGiveBack() && !deadline.hasExpired() && importer.state() != QProcess::NotRunning)
    QThread::msleep(20);
  const bool waited = waitsAtTheGiveBack();
  Exec(QStringLiteral("COMMIT"));
  ASSERT_TRUE(importer.waitForFinished(120000));
  ASSERT_TRUE(waited) << "the importer did not wait for the row's lock";
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM importedname WHERE `NameKey` = '%1' AND `OwnRows` = 1")
                       .arg(longerKey)),
            "0");
  EXPECT_EQ(RowsUnderTheOtherName(longerKey), "1");
  RunImporter(longer);
  EXPECT_EQ(RowsUnderTheOtherName(longerKey), "0");
  ASSERT_NO_FATAL_FAILURE(Write(longer, Line(3)));
  EXPECT_EQ(RunImporter(longer), 1);
  EXPECT_EQ(Times(), "420,421,422,423,425,426,427");
}

// A file that fails to store on every run (the server refuses its rows)
// keeps its row and is tried again, but no longer holds the name's look
// open, and is journalled once; once the server takes it, it is stored.
TEST_F(BookingFileLookTest, AFileThatFailsOnEveryRunIsJournalledOnceAndTheLookGoesOn)
{
  CDbTable badBookings;
  ASSERT_TRUE(OpenOrCreateTable(badBookings, QStringLiteral("Badbooks")));
  Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON badbooks FOR EACH ROW "
                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
  ASSERT_NO_FATAL_FAILURE(Write(path, "0;999;05.03.24;8:00;1;;\n"));
  EXPECT_EQ(term.ImportBookingFile(path), 0);
  const QString failing = share + QStringLiteral("/import2403051.txt");
  ASSERT_TRUE(QFile::exists(failing));
  ASSERT_NO_FATAL_FAILURE(Write(path, Line(0)));
  EXPECT_EQ(term.ImportBookingFile(path), 1);
  EXPECT_EQ(term.ImportBookingFile(path), 0);
  EXPECT_EQ(dialog.statusTexts.filter(QStringLiteral("konnte nicht gespeichert werden")).size(), 1);
  const qint64 lastLook = Scalar(QStringLiteral("SELECT `LastLook` FROM importedname")).toLongLong();
  EXPECT_GT(lastLook, 0);
  EXPECT_LE(lastLook, QFileInfo(failing).lastModified().toMSecsSinceEpoch());

  Exec(QStringLiteral("DROP TRIGGER refuse"));
  term.ImportBookingFile(path);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(TRIM(persid)) FROM badbooks")), "999");
  EXPECT_EQ(Times(), "420");
}

// Workstations are upgraded one at a time: an importer of the last release
// (which counts and marks a name's stores in importedfilelock and
// importedfile) beside one of this release. Lines a writer appends into a
// renamed file that the old one stores first, and a file this one took and
// read while the old one stored it, are stored once.
TEST_F(BookingFileLookTest, AnImporterOfTheLastReleaseBesideThisOneStoresEachLineOnce)
{
  QProcess writer;
  writer.start(QStringLiteral(QV_WRITER_CHILD), {path, QString::fromLatin1(Line(0)), QString::fromLatin1(Line(1))});
  ASSERT_TRUE(WaitForChildLine(writer, "written"));
  EXPECT_EQ(RunImporter(path), 1);
  writer.write("go\n");
  ASSERT_TRUE(writer.waitForFinished(30000));
  EXPECT_EQ(RunOldReleaseImporter(path), 1);
  RunImporter(path);
  EXPECT_EQ(Times(), "420,421");

  ASSERT_NO_FATAL_FAILURE(Write(path, "unreadable\n" + Line(2)));
  QProcess held;
  held.start(QStringLiteral(QV_IMPORT_CHILD), {TestConnectionString(DatabaseName()), path, QStringLiteral("--hold")});
  ASSERT_TRUE(WaitForChildLine(held, "held"));
  EXPECT_EQ(RunOldReleaseImporter(path), 1);
  held.write("go\n");
  ASSERT_TRUE(held.waitForFinished(60000));
  EXPECT_EQ(held.exitCode(), 1);
  RunImporter(path);
  RunOldReleaseImporter(path);
  EXPECT_EQ(Times(), "420,421,422");
}

// A booking folder copied whole beside the original (cp -a, its marker
// too), the copy's importer running between the original's while the
// original's writer keeps its handle and appends into the renamed file:
// the copy's older renamed file changes no row of the original's, the
// original's later lines are stored, and the copy's own new file is stored
// once. Then the original moves whole to another file server (every inode
// number new): nothing is stored again, a new file once.
TEST_F(BookingFileLookTest, ACopiedFolderChangesNoRowOfTheOriginal)
{
  const QString copy = QDir(dir.path()).canonicalPath() + QStringLiteral("/copy");
  const QString copyPath = copy + QStringLiteral("/import.txt");
  QProcess writer;
  writer.start(QStringLiteral(QV_WRITER_CHILD),
               {path, QString::fromLatin1(Line(0)), QString::fromLatin1(Line(1)), QString::fromLatin1(Line(2))});
  ASSERT_TRUE(WaitForChildLine(writer, "written"));
  EXPECT_EQ(RunImporter(path), 1);
  ASSERT_NO_FATAL_FAILURE(CopyFolder(share, copy));
  writer.write("go\n");
  ASSERT_TRUE(WaitForChildLine(writer, "written"));
  EXPECT_EQ(RunImporter(path), 0);
  EXPECT_EQ(RunImporter(copyPath), 0);
  writer.write("go\n");
  ASSERT_TRUE(writer.waitForFinished(30000));
  EXPECT_EQ(RunImporter(path), 0);
  ASSERT_NO_FATAL_FAILURE(Write(copyPath, Line(3)));
  EXPECT_EQ(RunImporter(copyPath), 1);
  EXPECT_EQ(RunImporter(path), 0);
  EXPECT_EQ(RunImporter(copyPath), 0);
  EXPECT_EQ(Times(), "420,421,422,423");
  EXPECT_EQ(JournalLines(QStringLiteral("wurde nach dem Einlesen geändert")), 0);
  EXPECT_GE(JournalLines(copy + QStringLiteral("/import")), 1); // its older renamed file is not read

  const QString moved = dir.filePath(QStringLiteral("moved"));
  ASSERT_NO_FATAL_FAILURE(CopyFolder(share, moved));
  ASSERT_TRUE(QDir(share).removeRecursively());
  ASSERT_TRUE(QDir().rename(moved, share));
  EXPECT_EQ(RunImporter(path), 0);
  ASSERT_NO_FATAL_FAILURE(Write(path, Line(4)));
  EXPECT_EQ(RunImporter(path), 1);
  EXPECT_EQ(RunImporter(copyPath), 0);
  EXPECT_EQ(Times(), "420,421,422,423,424");
}

// A renamed file stored so far, whose writer kept its handle, then another
// file under its renamed name that goes on with the stored part: saved by
// replacing (a new file renamed over it) with a line more, or the share
// restored from a backup (cp -a) made after the writer's last append, and a
// line appended. The new line is stored once.
TEST_F(BookingFileLookTest, AnotherFileGoingOnWithTheStoredPartHasItsNewLineStoredOnce)
{
  for (const bool fromBackup : {false, true}) {
    SCOPED_TRACE(fromBackup ? "restored from a backup" : "saved by replacing");
    SetUp();
    QString renamed;
    ASSERT_NO_FATAL_FAILURE(StoreTwoLinesOfAWriterThatKeptItsHandle(renamed));
    if (fromBackup) {
      const QString backup = dir.filePath(QStringLiteral("backup"));
      ASSERT_NO_FATAL_FAILURE(CopyFolder(share, backup));
      ASSERT_TRUE(QDir(share).removeRecursively());
      ASSERT_TRUE(QDir().rename(backup, share));
      ASSERT_NO_FATAL_FAILURE(Write(renamed, Line(2), QIODevice::Append));
    } else {
      // The file as it was stays, as an editor's backup: no file after it gets its inode number.
      const QByteArray before = QFile::encodeName(dir.filePath(QStringLiteral("before-edit")));
      ASSERT_EQ(::link(QFile::encodeName(renamed).constData(), before.constData()), 0);
      QProcess editor;
      editor.start(QStringLiteral(QV_WRITER_CHILD), {QStringLiteral("--replace"), renamed,
                                                     QString::fromLatin1(Line(0) + Line(1)),
                                                     QString::fromLatin1(Line(2))});
      ASSERT_TRUE(WaitForChildLine(editor, "written"));
      editor.write("go\n");
      ASSERT_TRUE(editor.waitForFinished(30000));
    }
    RunImporter(path);
    RunImporter(path);
    EXPECT_EQ(Times(), "420,421,422");
  }
}

// Rows of the last release, which kept no inode numbers: a copy of the
// folder (its marker too) looked at first reads its renamed file and finds
// nothing new; then the original's writer, which kept its handle, appends
// into the renamed file: the line is stored. The copy, which now holds less,
// is journalled with what to do and changes nothing: the writer's next line
// is stored too.
TEST_F(BookingFileLookTest, RowsOfTheLastReleaseTakeNoInodeNumberFromACopy)
{
  QProcess writer;
  ASSERT_NO_FATAL_FAILURE(StartWriter(writer, 3));
  ASSERT_EQ(RunImporter(path), 1);
  Exec(QStringLiteral("ALTER TABLE importedtake DROP COLUMN `Inode`"));
  const QString copy = QFileInfo(share).path() + QStringLiteral("/copy");
  const QString copyPath = copy + QStringLiteral("/import.txt");
  ASSERT_NO_FATAL_FAILURE(CopyFolder(share, copy));
  EXPECT_EQ(RunImporter(copyPath), 0); // nothing new, and the row takes no inode number
  writer.write("go\n");
  ASSERT_TRUE(WaitForChildLine(writer, "written"));
  EXPECT_EQ(RunImporter(path), 0);
  EXPECT_EQ(RunImporter(copyPath), 0);
  EXPECT_EQ(JournalLines(QStringLiteral("endet vor deren Zeile 2 und hält keine andere Zeile: es geht nichts verloren")),
            1);
  writer.write("go\n");
  ASSERT_TRUE(writer.waitForFinished(30000));
  EXPECT_EQ(RunImporter(path), 0);
  EXPECT_EQ(Times(), "420,421,422");
}

// A folder's marker that gives no id (emptied, overwritten, or one the
// importer may not read) stops the import of the folder, journalled with
// its reason, and nothing is taken until it is mended as the line says, by
// deleting it: the next run writes it again with the id the folder had; a
// marker that an importer of another account made under umask 077 is read
// by every importer. The folder's name is one latin1 cannot spell (no mark
// of an older release), and the importer after the first one reaches it
// through a second mount path, without root's right to read any file.
TEST_F(BookingFileLookTest, AMarkerThatGivesNoIdStopsTheImportOfItsFolderUntilMended)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "a mount and another account need root";
  struct MarkerCase {
    const char* name;
    QStringList makerOptions;
    std::function<bool(QFile& marker)> breaks; // none: the marker is whole
    const char* reason = nullptr;
  };
  const MarkerCase cases[] = {
    {"emptied", {}, [](QFile& marker) { return marker.open(QIODevice::WriteOnly); }, "leer"},
    {"overwritten", {}, [](QFile& marker) { return marker.open(QIODevice::WriteOnly) && marker.write("folder\n") > 0; },
     "keine Kennung"},
    {"no right to read it", {}, [](QFile& marker) { return marker.setPermissions({}); }, "Permission denied"},
    {"made by another account under umask 077", {QStringLiteral("--account=43117")}, {}},
  };
  const QStringList elsewhere{QStringLiteral("--mounted-at=") + dir.filePath(QStringLiteral("elsewhere")),
                              QStringLiteral("--without-read-override")};
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const QString folder = dir.filePath(QStringLiteral("Stempeluhr Łódź"));
    ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkdir(folder));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("elsewhere"))));
    // Open to the other account.
    const QFileDevice::Permissions everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), everyone));
    ASSERT_TRUE(QFile::setPermissions(folder, everyone | QFileDevice::WriteOther));
    const QString file = folder + QStringLiteral("/import.txt");
    ASSERT_NO_FATAL_FAILURE(Write(file, Line(0)));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    ASSERT_EQ(RunImporter(file, c.makerOptions), 1);
    QFile marker(folder + QStringLiteral("/.quorvalis-folder"));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    const QByteArray id = marker.readAll();
    marker.close();
    if (c.breaks) {
      ASSERT_TRUE(c.breaks(marker));
    }
    marker.close();
    ASSERT_NO_FATAL_FAILURE(Write(file, Line(1)));
    const qsizetype said = JournalLines(QStringLiteral(".quorvalis-folder"));
    const qsizetype mends = JournalLines(QStringLiteral("Löschen Sie sie"));
    const int broken = RunImporter(file, elsewhere);
    if (broken == 5) {
      GTEST_SKIP() << "no mount of a folder of its own here";
    }
    if (c.reason) {
      EXPECT_EQ(broken, 0);
      EXPECT_TRUE(QFile::exists(file)); // not taken
      EXPECT_EQ(Times(), "420");
      EXPECT_EQ(JournalLines(QStringLiteral(".quorvalis-folder")), said + 1);
      EXPECT_EQ(JournalLines(QString::fromLatin1(c.reason)), 1);
      // Mended as the line says, by a machine that never read the id.
      EXPECT_EQ(JournalLines(QStringLiteral("Löschen Sie sie")), mends + 1);
      ASSERT_TRUE(marker.remove());
      EXPECT_EQ(RunImporter(file, elsewhere), 1);
      ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
      EXPECT_EQ(marker.readAll(), id);
      marker.close();
    } else {
      EXPECT_EQ(broken, 1);
    }
    EXPECT_EQ(RunImporter(file), 0);
    EXPECT_EQ(RunImporter(file, elsewhere), 0);
    EXPECT_EQ(Times(), "420,421");
  }
}

// A folder's marker changed after a take, in a folder whose name latin1
// cannot spell (no mark of an older release catches a line stored before):
// removed, rewritten in upper case with blanks and a CRLF (also where an
// importer of the last release, which keyed the rows by the id as spelt,
// read it so), or replaced by another valid id (the folder's id from then
// on, its renamed files' rows go over to it), the next run stores only the
// new line; replaced by a named pipe, or a link to one, the run ends and
// stops the folder with one journal line, and once the marker is deleted as
// that line says the new line is stored.
TEST_F(BookingFileLookTest, AChangedMarkerStoresNoLineTwice)
{
  struct ChangeCase {
    const char* name;
    std::function<void(const QString& marker, const QByteArray& id)> change;
    const char* refusal = nullptr; // the stopped folder's journal line says so; none: the run stores
    bool lastRelease = false;      // the rows as the last release keyed them under the changed marker
  };
  const auto upperCase = [](const QString& marker, const QByteArray& id) { Write(marker, " " + id.toUpper() + " \r\n"); };
  const ChangeCase cases[] = {
    {"removed", [](const QString& marker, const QByteArray&) { ASSERT_TRUE(QFile::remove(marker)); }},
    {"rewritten in upper case", upperCase},
    {"rewritten in upper case under the last release", upperCase, nullptr, true},
    {"replaced by another id",
     [](const QString& marker, const QByteArray&) { Write(marker, "0123456789abcdef0123456789abcdef\n"); }},
    {"replaced by a named pipe",
     [](const QString& marker, const QByteArray&) {
       ASSERT_TRUE(QFile::remove(marker));
       ASSERT_EQ(::mkfifo(QFile::encodeName(marker).constData(), 0644), 0);
     },
     "keine gewöhnliche Datei"},
    {"replaced by a link to a named pipe",
     [](const QString& marker, const QByteArray&) {
       const QString pipe = QFileInfo(marker).path() + QStringLiteral("/../pipe");
       ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
       ASSERT_TRUE(QFile::remove(marker) && QFile::link(pipe, marker));
     },
     "keine gewöhnliche Datei"},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const QString folder = dir.filePath(QStringLiteral("Stempeluhr Łódź"));
    ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkdir(folder));
    const QString file = folder + QStringLiteral("/import.txt");
    const QString marker = folder + QStringLiteral("/.quorvalis-folder");
    ASSERT_NO_FATAL_FAILURE(Write(file, Line(0)));
    ASSERT_EQ(RunImporter(file), 1);
    QFile made(marker);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    const QByteArray id = made.readAll().trimmed();
    made.close();
    ASSERT_NO_FATAL_FAILURE(c.change(marker, id));
    if (c.lastRelease) {
      const QString spelt = QStringLiteral("marker:") + QString::fromLatin1(id.toUpper());
      Exec(QStringLiteral("UPDATE importedname SET `NameKey` = '%1'").arg(KeyOf(spelt + QStringLiteral("/import.txt"))));
      Exec(QStringLiteral("UPDATE importedtake SET `NameKey` = '%1', `PathKey` = SHA2(CONCAT('%2/', `FileName`), 256)")
               .arg(KeyOf(spelt + QStringLiteral("/import.txt")), spelt));
      Exec(QStringLiteral("ALTER TABLE importedname DROP COLUMN `FolderId`"));
    }
    ASSERT_NO_FATAL_FAILURE(Write(file, Line(1)));
    const qsizetype said = JournalLines(QStringLiteral(".quorvalis-folder"));
    const qsizetype mends = JournalLines(QStringLiteral("Löschen Sie sie"));
    if (c.refusal) {
      const qsizetype refused = JournalLines(QString::fromUtf8(c.refusal));
      EXPECT_EQ(RunImporter(file), 0); // it ends
      EXPECT_EQ(Times(), "420");
      EXPECT_EQ(JournalLines(QStringLiteral(".quorvalis-folder")), said + 1);
      EXPECT_EQ(JournalLines(QString::fromUtf8(c.refusal)), refused + 1);
      EXPECT_EQ(JournalLines(QStringLiteral("Löschen Sie sie")), mends + 1);
      ASSERT_TRUE(QFile::remove(marker));
    }
    EXPECT_EQ(RunImporter(file), 1);
    EXPECT_EQ(RunImporter(file), 0);
    EXPECT_EQ(Times(), "420,421");
  }
}

// The promises of a folder's marker and id, and the tests that keep them:
// | a folder gets its marker once a file is there to take, an empty mount point none | AWeekendOfLooksThatSawNothingLosesNoLaterLine |
// | one folder under two mount paths is one name; the rows of its path go over to its id | OneFolderUnderTwoMountPathsIsOneName |
// | a copy carries its marker: one name with its original, no line stored twice | ACopiedFolderChangesNoRowOfTheOriginal |
// | a marker that gives no id stops its folder with one journal line; deleted as the line says, every line comes in once | AMarkerThatGivesNoIdStopsTheImportOfItsFolderUntilMended, AChangedMarkerStoresNoLineTwice |
// | every importer reads the marker, whatever the umask of its maker | AMarkerThatGivesNoIdStopsTheImportOfItsFolderUntilMended |
// | an id in upper case, with blanks and CRLF, is the id; rows the last release keyed so go over | AChangedMarkerStoresNoLineTwice |
// | a named pipe as the marker, also behind a link, never holds a run | AChangedMarkerStoresNoLineTwice |
// | a valid marker is its folder's id, another than before too; its renamed files' rows go over to it | AChangedMarkerStoresNoLineTwice, TwoFoldersAtOnePathOnMachinesOfOneNameAreBothRead |
// | a marker copied from another folder stops its folder with one journal line; deleted as it says, every line comes in once | AMarkerCopiedFromAnotherFolderLosesNoLine |
// | a name finds and carries only its own renamed files' rows | ANameReadsOnlyItsOwnRenamedFiles |
// | a removed marker comes back with the id its renamed files' rows are stored under, on any machine, host name and mount path; rows of releases that recorded no id go over to a new one | ARemovedMarkerComesBackWithTheIdOfTheStoredRows |
// | a marker that is a link to a regular file is read | AMarkerLinkedToAFileThatHoldsTheIdIsRead |

// Two machines, A and B, each named by its host name, B reaching the folder
// through a mount path of its own, a writer keeping its handle: after A's
// take the marker is removed; a run under B's host name at A's path, then
// one at B's mount path under A's host name, then A and B in turn as the
// writer appends and a new file comes. Every line is stored once, in a
// folder latin1 can spell (with the marks of an older release) and one it
// cannot, also where the rows are those of releases that recorded no id in
// them (the last one kept the ids per host name and path, importedfolder),
// before or after this release looked at them once.
TEST_F(BookingFileLookTest, ARemovedMarkerComesBackWithTheIdOfTheStoredRows)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "a mount and a host name of its own need root";
  enum class Rows { ThisRelease, LastRelease, LastReleaseReadOnce, ReleaseBefore };
  struct RemovedCase {
    const char* name;
    const char* folder;
    Rows rows;
  };
  const RemovedCase cases[] = {
    {"latin1 folder", "share", Rows::ThisRelease},
    {"folder latin1 cannot spell", "Stempeluhr Łódź", Rows::ThisRelease},
    {"the last release's rows and importedfolder", "Stempeluhr Łódź", Rows::LastRelease},
    {"the last release's rows, looked at once by this release", "Stempeluhr Łódź", Rows::LastReleaseReadOnce},
    {"rows of the release before, keyed by the id in upper case", "Stempeluhr Łódź", Rows::ReleaseBefore},
  };
  const QString elsewhere = QStringLiteral("--mounted-at=") + dir.filePath(QStringLiteral("elsewhere"));
  const QStringList machineA{QStringLiteral("--host-name=alpha")};
  const QStringList machineB{QStringLiteral("--host-name=beta"), elsewhere};
  for (const RemovedCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const QString folder = dir.filePath(QString::fromUtf8(c.folder));
    ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkdir(folder));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("elsewhere"))));
    path = QDir(folder).canonicalPath() + QStringLiteral("/import.txt");
    const QString marker = QFileInfo(path).path() + QStringLiteral("/.quorvalis-folder");
    QProcess writer;
    ASSERT_NO_FATAL_FAILURE(StartWriter(writer, 5));
    ASSERT_EQ(RunImporter(path, machineA), 1);
    QFile made(marker);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    const QByteArray id = made.readAll();
    made.close();
    if (c.rows != Rows::ThisRelease)
      Exec(QStringLiteral("ALTER TABLE importedname DROP COLUMN `FolderId`"));
    if (c.rows == Rows::LastRelease || c.rows == Rows::LastReleaseReadOnce) {
      Exec(QStringLiteral("CREATE TABLE importedfolder (`PathKey` CHAR(64) CHARACTER SET ascii NOT NULL PRIMARY "
                          "KEY, `FolderId` CHAR(32) CHARACTER SET ascii NOT NULL)"));
      Exec(QStringLiteral("INSERT INTO importedfolder VALUES ('%1', '%2')")
               .arg(KeyOf(QStringLiteral("alpha:") + QFileInfo(path).path()), QString::fromLatin1(id.trimmed())));
    }
    if (c.rows == Rows::ReleaseBefore) {
      const QString spelt = QStringLiteral("marker:") + QString::fromLatin1(id.trimmed().toUpper());
      Exec(QStringLiteral("UPDATE importedname SET `NameKey` = '%1'").arg(KeyOf(spelt + QStringLiteral("/import.txt"))));
      Exec(QStringLiteral("UPDATE importedtake SET `NameKey` = '%1', `PathKey` = SHA2(CONCAT('%2/', `FileName`), 256)")
               .arg(KeyOf(spelt + QStringLiteral("/import.txt")), spelt));
    }
    if (c.rows == Rows::LastReleaseReadOnce) {
      EXPECT_EQ(RunImporter(path, machineA), 0);
    }
    ASSERT_TRUE(QFile::remove(marker));
    writer.write("go\n");
    ASSERT_TRUE(WaitForChildLine(writer, "written"));
    EXPECT_EQ(RunImporter(path, {QStringLiteral("--host-name=beta")}), 0);
    writer.write("go\n");
    ASSERT_TRUE(WaitForChildLine(writer, "written"));
    const int other = RunImporter(path, {QStringLiteral("--host-name=alpha"), elsewhere});
    if (other == 5) {
      writer.kill();
      writer.waitForFinished();
      GTEST_SKIP() << "no mount or host name of its own here";
    }
    EXPECT_EQ(other, 0);
    writer.write("go\n");
    ASSERT_TRUE(WaitForChildLine(writer, "written"));
    EXPECT_EQ(RunImporter(path, machineA), 0);
    EXPECT_EQ(RunImporter(path, machineB), 0);
    writer.write("go\n");
    ASSERT_TRUE(writer.waitForFinished(30000));
    EXPECT_EQ(RunImporter(path, machineB), 0);
    EXPECT_EQ(RunImporter(path, machineA), 0);
    ASSERT_NO_FATAL_FAILURE(Write(path, Line(5)));
    EXPECT_EQ(RunImporter(path, machineA), 1);
    EXPECT_EQ(RunImporter(path, machineB), 0);
    EXPECT_EQ(Times(), "420,421,422,423,424,425");
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    // The id the rows record comes back; rows that record none go over to a new one.
    if (c.rows == Rows::ThisRelease || c.rows == Rows::LastReleaseReadOnce) {
      EXPECT_EQ(made.readAll(), id);
    }
    made.close();
    EXPECT_EQ(JournalLines(QStringLiteral(".quorvalis-folder")), 0);
  }
}

// Two machines of one host name (clones), each with a folder of its own
// that has its marker, mounted at one path: both folders are read, each
// line once, as their writers append and the machines run in turn.
TEST_F(BookingFileLookTest, TwoFoldersAtOnePathOnMachinesOfOneNameAreBothRead)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "a mount and a host name of its own need root";
  const QString at = dir.filePath(QStringLiteral("at"));
  ASSERT_TRUE(QDir().mkpath(at));
  const QStringList folders{QDir(dir.path()).canonicalPath() + QStringLiteral("/one"),
                            QDir(dir.path()).canonicalPath() + QStringLiteral("/two")};
  std::vector<std::unique_ptr<QProcess>> writers;
  for (qsizetype i = 0; i < folders.size(); ++i) {
    ASSERT_TRUE(QDir().mkpath(folders[i]));
    path = folders[i] + QStringLiteral("/import.txt");
    QStringList lines;
    for (int line = 0; line < 3; ++line)
      lines << QString::fromLatin1(Line(int(i) * 10 + line));
    writers.push_back(std::make_unique<QProcess>());
    writers.back()->start(QStringLiteral(QV_WRITER_CHILD), QStringList{path} + lines);
    ASSERT_TRUE(WaitForChildLine(*writers.back(), "written"));
    // Its first run, at the folder's own path.
    ASSERT_EQ(RunImporter(path, {QStringLiteral("--host-name=clone")}), 1);
  }
  for (int round = 0; round < 2; ++round)
    for (qsizetype i = 0; i < folders.size(); ++i) {
      SCOPED_TRACE(folders[i].toStdString());
      writers[size_t(i)]->write("go\n");
      ASSERT_TRUE(WaitForChildLine(*writers[size_t(i)], "written"));
      const int run = RunImporter(folders[i] + QStringLiteral("/import.txt"),
                                  {QStringLiteral("--host-name=clone"), QStringLiteral("--mounted-at=") + at});
      if (run == 5)
        GTEST_SKIP() << "no mount or host name of its own here";
      EXPECT_EQ(run, 0);
    }
  for (const auto& writer : writers)
    ASSERT_TRUE(writer->waitForFinished(30000));
  EXPECT_EQ(Times(), "420,421,422,430,431,432");
  EXPECT_EQ(JournalLines(QStringLiteral(".quorvalis-folder")), 0);
}

// Two terminal folders, each with its marker and a writer keeping its
// handle, one whose name latin1 cannot spell; the first folder's marker is
// then copied into the second, whose files were renamed on the same day or
// on another than the first's. The second folder's next run stops it with
// one journal line that asks to delete its marker, while the first goes on;
// deleted, the marker comes back with the second folder's own id and every
// line of both is stored once.
TEST_F(BookingFileLookTest, AMarkerCopiedFromAnotherFolderLosesNoLine)
{
  for (const int daysApart : {0, 1}) {
    SCOPED_TRACE(daysApart == 0 ? "renamed on the same day" : "renamed on another day");
    SetUp();
    const QString second = dir.filePath(QStringLiteral("Stempeluhr Łódź"));
    ASSERT_TRUE(QDir(second).removeRecursively() && QDir().mkdir(second));
    const QString secondPath = QDir(second).canonicalPath() + QStringLiteral("/import.txt");
    ASSERT_NO_FATAL_FAILURE(Write(path, Line(0)));
    QFile firstWriter(path);
    ASSERT_TRUE(firstWriter.open(QIODevice::Append));
    ASSERT_EQ(RunImporter(path), 1);
    ASSERT_NO_FATAL_FAILURE(Write(secondPath, Line(10)));
    QFile secondWriter(secondPath);
    ASSERT_TRUE(secondWriter.open(QIODevice::Append));
    ASSERT_EQ(RunImporter(secondPath, {}, daysApart ? ClockAhead(-daysApart) : QStringList()), 1);
    const QString marker = QStringLiteral("/.quorvalis-folder");
    ASSERT_TRUE(QFile::remove(second + marker) && QFile::copy(share + marker, second + marker));

    ASSERT_EQ(secondWriter.write(Line(11)), Line(11).size());
    ASSERT_TRUE(secondWriter.flush());
    ASSERT_EQ(firstWriter.write(Line(1)), Line(1).size());
    ASSERT_TRUE(firstWriter.flush());
    const qsizetype said = JournalLines(QStringLiteral("Kennung eines anderen Ordners"));
    const qsizetype mends = JournalLines(QStringLiteral("Löschen Sie sie"));
    EXPECT_EQ(RunImporter(secondPath), 0);
    EXPECT_EQ(JournalLines(QStringLiteral("Kennung eines anderen Ordners")), said + 1);
    EXPECT_EQ(JournalLines(QStringLiteral("Löschen Sie sie")), mends + 1);
    EXPECT_EQ(RunImporter(path), 0);
    EXPECT_EQ(Times(), "420,421,430");

    ASSERT_TRUE(QFile::remove(second + marker));
    EXPECT_EQ(RunImporter(secondPath), 0);
    EXPECT_EQ(RunImporter(path), 0);
    ASSERT_NO_FATAL_FAILURE(Write(secondPath, Line(12)));
    EXPECT_EQ(RunImporter(secondPath), 1);
    EXPECT_EQ(RunImporter(path), 0);
    EXPECT_EQ(Times(), "420,421,430,431,432");
  }
}

// A marker that is a link to a file that holds the folder's id (the id
// kept elsewhere) is read: the writer's later lines and a new file are
// stored once.
TEST_F(BookingFileLookTest, AMarkerLinkedToAFileThatHoldsTheIdIsRead)
{
  QProcess writer;
  ASSERT_NO_FATAL_FAILURE(StartWriter(writer, 3));
  ASSERT_EQ(RunImporter(path), 1);
  const QString marker = share + QStringLiteral("/.quorvalis-folder");
  const QString kept = dir.filePath(QStringLiteral("folder-id"));
  ASSERT_TRUE(QFile::rename(marker, kept) && QFile::link(kept, marker));
  for (int line = 1; line < 3; ++line) {
    writer.write("go\n");
    ASSERT_TRUE(WaitForChildLine(writer, "written"));
    EXPECT_EQ(RunImporter(path), 0);
  }
  ASSERT_TRUE(writer.waitForFinished(30000));
  ASSERT_NO_FATAL_FAILURE(Write(path, Line(3)));
  EXPECT_EQ(RunImporter(path), 1);
  EXPECT_EQ(RunImporter(path), 0);
  EXPECT_EQ(Times(), "420,421,422,423");
  EXPECT_TRUE(QFileInfo(marker).isSymLink());
  EXPECT_EQ(JournalLines(QStringLiteral(".quorvalis-folder")), 0);
}

// A copy of a booking folder (its marker too) made after the first line,
// whose renamed file has the inode number the original's row names: a
// second volume numbers its files alike, 18e45cb gave its first read's
// number to a row (tables of c55afe5 kept it), and c55afe5 marked a row
// edited by it. The copy is looked at after the original's second line was
// stored: it holds less and is journalled by its own importer as losing
// nothing; then the original's writer, which kept its handle, appends: the
// line is stored once.
TEST_F(BookingFileLookTest, ARowThatNamesACopysInodeStopsNoFileThatGoesOnWithItsStoredPart)
{
  struct RowCase {
    const char* name;
    bool tablesOfC55afe5; // without line sums
    bool edited;
  };
  const RowCase cases[] = {
    {"a copy on another volume whose renamed file has the row's number", false, false},
    {"tables of c55afe5, a row given a copy's number by 18e45cb", true, false},
    {"tables of c55afe5, a row marked edited by it", true, true},
  };
  const QString copy = QDir(dir.path()).canonicalPath() + QStringLiteral("/copy");
  const QString copyPath = copy + QStringLiteral("/import.txt");
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_TRUE(QDir(copy).removeRecursively());
    QProcess writer;
    ASSERT_NO_FATAL_FAILURE(StartWriter(writer, 3));
    ASSERT_EQ(RunImporter(path), 1);
    ASSERT_NO_FATAL_FAILURE(CopyFolder(share, copy));
    writer.write("go\n");
    ASSERT_TRUE(WaitForChildLine(writer, "written"));
    EXPECT_EQ(RunImporter(path), 0);
    ASSERT_EQ(RenamedFiles().size(), 1);
    Exec(QStringLiteral("UPDATE importedtake SET `Inode` = %1, `Edited` = %2")
             .arg(InodeOf(copy + QLatin1Char('/') + RenamedFiles()[0]))
             .arg(c.edited ? 1 : 0));
    if (c.tablesOfC55afe5)
      Exec(QStringLiteral("ALTER TABLE importedtake DROP INDEX IF EXISTS `ByFirstLines`, DROP COLUMN IF EXISTS "
                          "`FirstLines`, DROP COLUMN IF EXISTS `LineSums`"));
    const QString nothingLost = QStringLiteral("endet vor deren Zeile 2 und hält keine andere Zeile: es geht nichts "
                                               "verloren");
    const qsizetype said = JournalLines(copy + QStringLiteral("/import"));
    const qsizetype saidNothingLost = JournalLines(nothingLost);
    EXPECT_EQ(RunImporter(copyPath), 0);
    EXPECT_EQ(JournalLines(copy + QStringLiteral("/import")), said + 1);
    // Rows without line sums do not tell where the copy departs.
    EXPECT_EQ(JournalLines(nothingLost), saidNothingLost + (c.tablesOfC55afe5 ? 0 : 1));
    writer.write("go\n");
    ASSERT_TRUE(writer.waitForFinished(30000));
    RunImporter(path);
    RunImporter(copyPath);
    RunImporter(path);
    EXPECT_EQ(Times(), "420,421,422");
  }
}

// A renamed file of five stored lines, then changed: its second line
// edited and two lines added; a line inserted as its second; its second
// line edited and its first booked again (a double swipe); saved again
// with CRLF line ends and a line added. Or a new file under the name that
// begins with the stored lines and departs, its first line booked again,
// at its end or before its last line. Or three lines stored, then a new
// file that books the first twice, or the renamed file changed to book its
// first twice, at its start or further on. The refusal names exactly the
// file's lines that were not stored (of a line stored once that it holds
// twice, the second), and followed as it reads (those lines, only those,
// written into the booking file) every line but a repeated booking is
// stored once. Where the repeat comes first among the named lines, the
// file that follows begins as a take does: the repeat is not stored, but
// named in the journal, to be entered by hand. A file saved again with
// other line ends goes on with its stored lines and its new line is stored
// without a refusal.
TEST_F(BookingFileLookTest, ARefusalNamesExactlyTheLinesNotStoredAndItsMendStoresEachOnce)
{
  struct ChangeCase {
    const char* name;
    QByteArray stored;        // taken and stored first
    QByteArray changed;       // the renamed file's new content
    const char* named;        // the lines the refusal names; none: no refusal
    const char* times;        // stored in the end
    bool newFile = false;     // changed is a new file under the name instead
    bool repeatNamed = false; // the repeated booking is named, to be entered by hand
  };
  const auto lines = [](std::initializer_list<int> numbers, const QByteArray& end = "\n") {
    QByteArray text;
    for (const int i : numbers)
      text += Line(i).chopped(1) + end;
    return text;
  };
  const QByteArray five = lines({0, 1, 2, 3, 4});
  const QByteArray three = lines({0, 1, 2});
  const ChangeCase cases[] = {
    {"line 2 edited, lines 6 and 7 added", five, lines({0, 20, 2, 3, 4, 5, 6}), "Zeilen 2, 6 und 7",
     "420,421,422,423,424,425,426,440"},
    {"a line inserted as line 2", five, lines({0, 30, 1, 2, 3, 4}), "Zeile 2", "420,421,422,423,424,450"},
    {"line 2 edited, line 1 booked again as line 6", five, lines({0, 20, 2, 3, 4, 0}), "Zeilen 2 und 6",
     "420,420,421,422,423,424,440"},
    {"a new file departing at line 4, line 1 booked again as line 5", five, lines({0, 1, 2, 30, 0}),
     "Zeilen 4 und 5", "420,420,421,422,423,424,450", true},
    {"a new file departing at line 4 with line 1 booked again", five, lines({0, 1, 2, 0, 30}), "Zeilen 4 und 5",
     "420,421,422,423,424,450", true, true},
    {"a new file booking line 1 twice, then line 5", three, lines({0, 0, 1, 5}), "Zeilen 2 und 4",
     "420,421,422,425", true, true},
    {"line 3 edited, line 1 booked again, a line added", three, lines({0, 1, 9, 0, 7}), "Zeilen 3 bis 5",
     "420,420,421,422,427,429"},
    {"line 1 booked twice, a line added", three, lines({0, 0, 1, 2, 3}), "Zeilen 2 und 5", "420,421,422,423",
     false, true},
    {"saved again with CRLF line ends, a line added", five, lines({0, 1, 2, 3, 4, 5}, "\r\n"), nullptr,
     "420,421,422,423,424,425"},
  };
  for (const ChangeCase& c : cases)
    for (const bool lastRelease : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (lastRelease ? ", stored by 5bd404a" : ""));
      SetUp();
      ASSERT_NO_FATAL_FAILURE(Write(path, c.stored));
      ASSERT_EQ(RunImporter(path), 1);
      if (lastRelease)
        SumLikeTheLastRelease(c.stored);
      ASSERT_EQ(RenamedFiles().size(), 1);
      const QString renamed = share + QLatin1Char('/') + RenamedFiles()[0];
      ASSERT_NO_FATAL_FAILURE(Write(c.newFile ? path : renamed, c.changed));
      const qsizetype repeatsNamed = RepeatsNamed().size();
      QStringList refusedFiles;
      QStringList refusals = NewRefusals([&] { RunImporter(path); }, refusedFiles);
      if (!c.named) {
        EXPECT_EQ(refusals, QStringList());
        RunImporter(path);
        EXPECT_EQ(Times(), c.times);
        continue;
      }
      ASSERT_EQ(refusals.size(), 1);
      const QRegularExpression namedLines(QStringLiteral("ihre (Zeilen? [0-9, undbis]+) wurden? nicht gespeichert"));
      EXPECT_EQ(namedLines.match(refusals[0]).captured(1), QLatin1String(c.named));
      EXPECT_TRUE(refusals[0].contains(QStringLiteral("wenn Sie nur diese in die Buchungsdatei ") + path))
          << refusals[0].toStdString();
      EXPECT_EQ(FollowRefusals(refusals, c.changed, refusedFiles), QStringList()) << "the mend was refused again";
      EXPECT_EQ(RunImporter(path), 0);
      EXPECT_EQ(Times(), c.times);
      // The file that begins with the repeat, alone.
      EXPECT_EQ(FilesNamed(RepeatsNamed().mid(repeatsNamed)).size(), c.repeatNamed ? 1 : 0);
    }
}

// A new file under the name that begins with the stored lines and departs,
// or the renamed file with a line edited: each run (a process of its own)
// says the refusal, as long as the file is there. Its named lines written
// into the booking file are stored, and written again after a newer line
// they store nothing twice.
TEST_F(BookingFileLookTest, ARefusalIsSaidByEachRunAndItsMendStoresEachLineOnce)
{
  struct SaidCase {
    const char* name;
    QByteArray changed; // the renamed file's new content
    QByteArray mend;    // the lines the refusal names
    const char* times;
    bool newFile = false; // changed is a new file under the name instead
  };
  const QByteArray stored = Line(0) + Line(1) + Line(2) + Line(3) + Line(4);
  const SaidCase cases[] = {
    {"a new file departing at line 4", Line(0) + Line(1) + Line(2) + Line(30) + Line(0), Line(30) + Line(0),
     "420,420,421,422,423,424,425,450", true},
    {"the renamed file's line 3 edited", Line(0) + Line(1) + Line(9) + Line(3) + Line(4), Line(9),
     "420,421,422,423,424,425,429"},
  };
  for (const SaidCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_NO_FATAL_FAILURE(Write(path, stored));
    ASSERT_EQ(RunImporter(path), 1);
    const QString renamed = share + QLatin1Char('/') + RenamedFiles()[0];
    ASSERT_NO_FATAL_FAILURE(Write(c.newFile ? path : renamed, c.changed));
    const qsizetype said = Refusals().size();
    RunImporter(path);
    RunImporter(path);
    EXPECT_EQ(Refusals().size(), said + 2);
    ASSERT_NO_FATAL_FAILURE(Write(path, c.mend));
    EXPECT_EQ(RunImporter(path), 1);
    RunImporter(path);
    ASSERT_NO_FATAL_FAILURE(Write(path, Line(5)));
    EXPECT_EQ(RunImporter(path), 1);
    ASSERT_NO_FATAL_FAILURE(Write(path, c.mend));
    RunImporter(path);
    RunImporter(path);
    EXPECT_EQ(Times(), c.times);
  }
}

// A refusal is decided by the name's takes alone, said, and followed as it
// reads, whatever files followed refusals before: a renamed file saved
// again by a tool that writes 7:00 as 07:00 is refused naming all its
// lines on each run and stores nothing; a renamed file overwritten by a
// copy of the one before it (CRLF, or LF in a folder whose name latin1
// cannot spell) stores nothing, also followed; one edited to hold both
// files' lines and a new one, followed with CRLF line ends, stores each
// once; the refusal of a copy of the folder, followed in the copy, leaves
// the original's writer's next line to be stored; a named line taken with
// a newer booking, then a backup of the booking file holding it alone,
// stores it once.
TEST_F(BookingFileLookTest, ARefusalIsDecidedByTheTakesAndFollowingItStoresEachLineOnce)
{
  const auto renamedFile = [&](int at) { return share + QLatin1Char('/') + RenamedFiles()[at]; };
  const auto storeTwoFiles = [&] {
    Write(path, Line(0) + Line(1) + Line(2));
    EXPECT_EQ(RunImporter(path), 1);
    Write(path, Line(3) + Line(4));
    EXPECT_EQ(RunImporter(path), 1);
    EXPECT_EQ(RenamedFiles().size(), 2);
  };
  {
    SCOPED_TRACE("a renamed file saved again by a tool, 7:00 as 07:00");
    SetUp();
    ASSERT_NO_FATAL_FAILURE(Write(path, Line(0) + Line(1) + Line(2)));
    ASSERT_EQ(RunImporter(path), 1);
    ASSERT_NO_FATAL_FAILURE(
        Write(renamedFile(0), QByteArray(Line(0) + Line(1) + Line(2)).replace(";7:", ";07:")));
    const QString allNamed = QStringLiteral("ihre Zeilen 1 bis 3 wurden nicht gespeichert");
    const qsizetype said = JournalLines(allNamed);
    for (int run = 0; run < 3; ++run)
      RunImporter(path);
    EXPECT_EQ(Times(), "420,421,422");
    EXPECT_EQ(JournalLines(allNamed), said + 3);
  }
  const QString unspelt = QDir(dir.path()).canonicalPath() + QStringLiteral("/Zeiterfassung \u0141\u00f3d\u017a");
  for (const bool crlf : {true, false}) {
    SCOPED_TRACE(crlf ? "the second renamed file overwritten by a CRLF copy of the first"
                      : "the same with LF, in a folder whose name latin1 cannot spell");
    SetUp();
    if (!crlf) {
      ASSERT_TRUE(QDir().mkpath(unspelt));
      share = unspelt;
      path = share + QStringLiteral("/import.txt");
    }
    ASSERT_NO_FATAL_FAILURE(storeTwoFiles());
    QByteArray copy = Line(0) + Line(1) + Line(2);
    if (crlf)
      copy.replace("\n", "\r\n");
    ASSERT_NO_FATAL_FAILURE(Write(renamedFile(1), copy));
    QStringList refusedFiles;
    QStringList refusals = NewRefusals([&] { RunImporter(path); }, refusedFiles);
    RunImporter(path);
    RunImporter(path);
    EXPECT_EQ(Times(), "420,421,422,423,424");
    if (crlf) {
      ASSERT_EQ(refusals.size(), 1);
      EXPECT_EQ(FollowRefusals(refusals, copy, refusedFiles, "\r\n"), QStringList());
      RunImporter(path);
      EXPECT_EQ(Times(), "420,421,422,423,424");
    }
  }
  {
    SCOPED_TRACE("the second renamed file edited to hold both files' lines and a new one, followed with CRLF");
    SetUp();
    ASSERT_NO_FATAL_FAILURE(storeTwoFiles());
    const QByteArray edited = Line(0) + Line(1) + Line(2) + Line(3) + Line(4) + Line(5);
    ASSERT_NO_FATAL_FAILURE(Write(renamedFile(1), edited));
    QStringList refusedFiles;
    const QStringList refusals = NewRefusals([&] { RunImporter(path); }, refusedFiles);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals[0].contains(QStringLiteral("ihre Zeilen 1 bis 3 und 6 wurden nicht gespeichert")))
        << refusals[0].toStdString();
    EXPECT_EQ(FollowRefusals(refusals, edited, refusedFiles, "\r\n"), QStringList());
    RunImporter(path);
    EXPECT_EQ(Times(), "420,421,422,423,424,425");
  }
  {
    SCOPED_TRACE("a copy of the folder whose renamed file is edited, its refusal followed in the copy");
    SetUp();
    const QString copy = QDir(dir.path()).canonicalPath() + QStringLiteral("/copy");
    const QString copyPath = copy + QStringLiteral("/import.txt");
    ASSERT_TRUE(QDir(copy).removeRecursively());
    QProcess writer;
    ASSERT_NO_FATAL_FAILURE(StartWriter(writer, 4));
    ASSERT_EQ(RunImporter(path), 1);
    for (int line = 1; line <= 2; ++line) {
      writer.write("go\n");
      ASSERT_TRUE(WaitForChildLine(writer, "written"));
    }
    RunImporter(path);
    ASSERT_EQ(Times(), "420,421,422");
    ASSERT_NO_FATAL_FAILURE(CopyFolder(share, copy));
    ASSERT_NO_FATAL_FAILURE(Write(copy + QLatin1Char('/') + RenamedFiles()[0], Line(0) + Line(1) + Line(9)));
    const QString thirdNamed = QStringLiteral("ihre Zeile 3 wurde nicht gespeichert");
    const qsizetype said = JournalLinesOf(copy, thirdNamed);
    RunImporter(copyPath);
    EXPECT_EQ(JournalLinesOf(copy, thirdNamed), said + 1);
    ASSERT_NO_FATAL_FAILURE(Write(copyPath, Line(9)));
    EXPECT_EQ(RunImporter(copyPath), 1);
    writer.write("go\n");
    ASSERT_TRUE(writer.waitForFinished(30000));
    RunImporter(path);
    RunImporter(copyPath);
    RunImporter(path);
    EXPECT_EQ(Times(), "420,421,422,423,429");
  }
  {
    SCOPED_TRACE("a named line taken with a newer booking, then a backup holding it alone restored");
    SetUp();
    ASSERT_NO_FATAL_FAILURE(Write(path, Line(0) + Line(1) + Line(2) + Line(3) + Line(4)));
    ASSERT_EQ(RunImporter(path), 1);
    ASSERT_NO_FATAL_FAILURE(Write(renamedFile(0), Line(0) + Line(1) + Line(9) + Line(3) + Line(4)));
    const QString thirdNamed = QStringLiteral("ihre Zeile 3 wurde nicht gespeichert");
    const qsizetype said = JournalLines(thirdNamed);
    RunImporter(path);
    EXPECT_EQ(JournalLines(thirdNamed), said + 1);
    ASSERT_NO_FATAL_FAILURE(Write(path, Line(9) + Line(5)));
    EXPECT_EQ(RunImporter(path), 1);
    ASSERT_NO_FATAL_FAILURE(Write(path, Line(9)));
    RunImporter(path);
    RunImporter(path);
    EXPECT_EQ(Times(), "420,421,422,423,424,425,429");
  }
}

// A writer that adds each line by opening the file: a file taken while it
// held one booking, then the same booking again (a card swiped twice within
// its minute) in a new file under the name, alone or before a new booking.
// From its lines it cannot be told from a copy of the taken file: it is
// not stored again, but a journal line names it as stored before and asks
// to enter it by hand where it was swiped again; a new booking after it
// is stored. A copy of a take of two bookings is said to hold only stored
// lines, as a start of one is.
TEST_F(BookingFileLookTest, ABookingSwipedAgainAfterATakeIsNamedInTheJournal)
{
  struct SwipeCase {
    const char* name;
    int taken; // the writer's lines in the file taken
    int then;  // its lines in the next file: those again, then new ones
    const char* said;
    const char* times;
  };
  const char* const storedBefore = ": ihre Zeile 1 wurde unter diesem Namen schon gespeichert und wird nicht noch "
                                   "einmal gespeichert (eine Kopie";
  const SwipeCase cases[] = {
    {"the booking swiped again", 1, 1, storedBefore, "420"},
    {"the booking swiped again before a new booking", 1, 2, storedBefore, "420,421"},
    {"a copy of a take of two bookings", 2, 2, " hält nur Zeilen, die unter diesem Namen schon gespeichert wurden",
     "420,421"},
  };
  const auto append = [&](int lines) {
    return QProcess::execute(QStringLiteral(QV_WRITER_CHILD), {QStringLiteral("--append"), path, QStringLiteral("P100"),
                                                               QString::number(lines), QStringLiteral("0")});
  };
  for (const SwipeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_EQ(append(c.taken), 0);
    ASSERT_EQ(RunImporter(path), 1);
    const QString said = QString::fromUtf8(c.said);
    const qsizetype before = JournalLinesHolding(share, said).size();
    ASSERT_EQ(append(c.then), 0);
    EXPECT_EQ(RunImporter(path), 1);
    RunImporter(path);
    EXPECT_EQ(Times(), c.times);
    const QStringList journal = JournalLinesHolding(share, said);
    EXPECT_EQ(journal.size(), before + 1);
    EXPECT_TRUE(journal.isEmpty() || journal.last().contains(share + QStringLiteral("/import")));
  }
}

// A new file under the name that holds a start of what a take stored: a
// backup of the folder made while the file held lines 5 to 7, restored
// beside the original or in its place after lines 8 and 9 were added and
// taken; and two importers, one taking the file as it held lines 0 and 1
// and held there, while the writer saves it anew with line 2 and the other
// takes and stores that. Neither stores a line twice, the restored file is
// journalled once as holding only stored lines, and a later line is stored.
TEST_F(BookingFileLookTest, ANewFileHoldingAStartOfATakeStoresNothing)
{
  const QString backup = QDir(dir.path()).canonicalPath() + QStringLiteral("/backup");
  for (const bool inPlace : {false, true})
    for (const bool lastRelease : {false, true}) {
    SCOPED_TRACE(std::string(inPlace   ? "restored in place" : "restored beside the original")
                   + (lastRelease ? ", stored by 5bd404a" : ""));
      SetUp();
      ASSERT_TRUE(QDir(backup).removeRecursively());
      ASSERT_NO_FATAL_FAILURE(Write(path, Line(0) + Line(1) + Line(2) + Line(3) + Line(4)));
      ASSERT_EQ(RunImporter(path), 1);
      ASSERT_NO_FATAL_FAILURE(Write(path, Line(5) + Line(6) + Line(7)));
      ASSERT_NO_FATAL_FAILURE(CopyFolder(share, backup));
      ASSERT_NO_FATAL_FAILURE(Write(path, Line(8) + Line(9), QIODevice::Append));
      ASSERT_EQ(RunImporter(path), 1);
      if (lastRelease)
        SumLikeTheLastRelease(Line(5) + Line(6) + Line(7) + Line(8) + Line(9));
      QString restored = backup + QStringLiteral("/import.txt");
      if (inPlace) {
        ASSERT_TRUE(QDir(share).removeRecursively() && QDir().rename(backup, share));
        restored = path;
      }
      const QString onlyStored = QStringLiteral("hält nur Zeilen, die unter diesem Namen schon gespeichert wurden");
      const qsizetype said = JournalLines(onlyStored);
      RunImporter(restored);
      RunImporter(restored);
      EXPECT_EQ(Times(), "420,421,422,423,424,425,426,427,428,429");
      EXPECT_EQ(JournalLines(onlyStored), said + 1);
      ASSERT_NO_FATAL_FAILURE(Write(path, Line(10)));
      EXPECT_EQ(RunImporter(path), 1);
      EXPECT_EQ(Times(), "420,421,422,423,424,425,426,427,428,429,430");
    }

  SetUp();
  QProcess writer;
  writer.start(QStringLiteral(QV_WRITER_CHILD), {QStringLiteral("--replace"), path, QString::fromLatin1(Line(0)),
                                                 QString::fromLatin1(Line(1)), QString::fromLatin1(Line(2))});
  ASSERT_TRUE(WaitForChildLine(writer, "written"));
  ASSERT_EQ(RunImporter(path), 1);
  writer.write("go\n");
  ASSERT_TRUE(WaitForChildLine(writer, "written"));
  const auto start = [&](QProcess& importer, const char* variable, const QString& value) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_HOLD_RENAME));
    environment.insert(QLatin1String(variable), value);
    importer.setProcessEnvironment(environment);
    importer.start(QStringLiteral(QV_IMPORT_CHILD), {TestConnectionString(DatabaseName()), path});
    ASSERT_TRUE(WaitForChildLine(importer, "held"));
  };
  QProcess listed;  // held after its listing, before its take
  ASSERT_NO_FATAL_FAILURE(start(listed, "QV_HOLD_RENAME_IN", share));
  QProcess taken;   // held with lines 0 and 1 taken
  ASSERT_NO_FATAL_FAILURE(start(taken, "QV_HOLD_AFTER_TAKE_OF", path));
  writer.write("go\n");
  ASSERT_TRUE(writer.waitForFinished(30000));
  listed.write("go\n");
  ASSERT_TRUE(listed.waitForFinished(60000));
  EXPECT_EQ(Times(), "420,421,422");
  taken.write("go\n");
  ASSERT_TRUE(taken.waitForFinished(60000));
  RunImporter(path);
  EXPECT_EQ(Times(), "420,421,422");
}

// A file read where it lies (a folder the importer may read but not
// change), its writer keeping its handle: lines 0 and 1 stored, then line 2.
// Then a backup of it is restored that holds lines 0 and 1, or those and
// line 3, or it is saved again with CRLF line ends and line 3. A start of
// its stored lines stores nothing and keeps its stored part, said to lose
// nothing; one that departs from them is refused naming line 3 and its mend
// stores that; one that goes on with them stores line 3. Every line once.
TEST_F(BookingFileLookTest, AFileReadInPlaceThatHoldsAStartOfItsStoredLinesStoresNothing)
{
  struct InPlaceCase {
    const char* name;
    QByteArray restored;
    const char* said; // by the journal line of the run that reads it
    QByteArray then;  // the file after that
  };
  const QByteArray crlf = QByteArray(Line(0) + Line(1) + Line(2) + Line(3)).replace("\n", "\r\n");
  const InPlaceCase cases[] = {
    {"a backup of lines 0 and 1", Line(0) + Line(1), "endet vor deren Zeile 3 und hält keine andere Zeile",
     Line(0) + Line(1) + Line(2) + Line(3)},
    {"a backup of lines 0 and 1, line 3 added", Line(0) + Line(1) + Line(3),
     "ihre Zeile 3 wurde nicht gespeichert und wird eingelesen, wenn Sie nur diese in die Buchungsdatei", Line(3)},
    {"saved again with CRLF line ends, line 3 added", crlf, nullptr, crlf},
  };
  const QStringList readOnly{QStringLiteral("--read-only-folder")};
  for (const InPlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    QProcess writer;
    writer.start(QStringLiteral(QV_WRITER_CHILD), {path, QString::fromLatin1(Line(0) + Line(1)), QString::fromLatin1(Line(2))});
    ASSERT_TRUE(WaitForChildLine(writer, "written"));
    const int first = RunImporter(path, readOnly);
    if (first == 5) {
      writer.kill();
      writer.waitForFinished();
      GTEST_SKIP() << "no mount of a folder of its own here";
    }
    EXPECT_EQ(first, 1);
    writer.write("go\n");
    ASSERT_TRUE(writer.waitForFinished(30000));
    EXPECT_EQ(RunImporter(path, readOnly), 1);
    EXPECT_EQ(Times(), "420,421,422");
    ASSERT_NO_FATAL_FAILURE(Write(path, c.restored));
    const qsizetype said = c.said ? JournalLines(QString::fromUtf8(c.said)) : 0;
    RunImporter(path, readOnly);
    if (c.said) {
      EXPECT_EQ(JournalLines(QString::fromUtf8(c.said)), said + 1);
    }
    ASSERT_NO_FATAL_FAILURE(Write(path, c.then));
    RunImporter(path, readOnly);
    RunImporter(path, readOnly);
    EXPECT_EQ(Times(), "420,421,422,423");
    EXPECT_EQ(RenamedFiles(), QStringList{"import.txt"});
  }
}

// A file read where it lies, lines 0 to 2 stored, then changed to book
// line 0 twice before line 1 and a new line 5. Its refusal followed as it
// reads, in the file itself: the file then begins with the repeat, which
// is named in the journal, to be entered by hand; line 5 is stored once.
TEST_F(BookingFileLookTest, ARepeatFirstAmongTheLinesAnInPlaceRefusalNamesIsNamed)
{
  const QStringList readOnly{QStringLiteral("--read-only-folder")};
  ASSERT_NO_FATAL_FAILURE(Write(path, Line(0) + Line(1) + Line(2)));
  const int first = RunImporter(path, readOnly);
  if (first == 5)
    GTEST_SKIP() << "no mount of a folder of its own here";
  ASSERT_EQ(first, 1);
  const QString named = QStringLiteral("ihre Zeilen 2 und 4 wurden nicht gespeichert");
  ASSERT_NO_FATAL_FAILURE(Write(path, Line(0) + Line(0) + Line(1) + Line(5)));
  RunImporter(path, readOnly);
  EXPECT_EQ(JournalLines(named), 1);
  EXPECT_EQ(RepeatsNamed(), QStringList());
  ASSERT_NO_FATAL_FAILURE(Write(path, Line(0) + Line(5)));
  RunImporter(path, readOnly);
  EXPECT_EQ(JournalLines(QStringLiteral("ihre Zeile 2 wurde nicht gespeichert")), 1);
  EXPECT_EQ(FilesNamed(RepeatsNamed()), QStringList{path});
  ASSERT_NO_FATAL_FAILURE(Write(path, Line(5)));
  RunImporter(path, readOnly);
  RunImporter(path, readOnly);
  EXPECT_EQ(Times(), "420,421,422,425");
}

// Takes stored by the release before (its tables and rows, without the
// first lines' column and index): the first run of this one gives them
// those, and a new file that holds a start of such a take stores nothing,
// one that goes on with it stores its new lines once, and one that departs
// from it stores nothing. An account without ALTER, which cannot give them
// those, finds the takes as the release before did.
TEST_F(BookingFileLookTest, TakesOfTheReleaseBeforeAreFoundByTheirFirstLines)
{
  struct UpgradeCase {
    const char* name;
    QByteArray file; // new under the name after the upgrade
    const char* times;
  };
  const QByteArray stored = Line(0) + Line(1) + Line(2) + Line(3) + Line(4);
  const UpgradeCase cases[] = {
    {"a start of the take", Line(0) + Line(1) + Line(2), "420,421,422,423,424"},
    {"going on with the take", stored + Line(5) + Line(6), "420,421,422,423,424,425,426"},
    {"departing from the take", Line(0) + Line(1) + Line(2) + Line(30), "420,421,422,423,424"},
  };
  for (const bool mayAlter : {true, false})
    for (const UpgradeCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mayAlter ? "" : ", an account without ALTER"));
      SetUp();
      const QString account = mayAlter ? TestConnectionString(DatabaseName()) : AccountWithout(true);
      ASSERT_NO_FATAL_FAILURE(Write(path, stored));
      ASSERT_EQ(RunImporter(path), 1);
      Exec(QStringLiteral("ALTER TABLE importedtake DROP INDEX `ByFirstLines`, DROP COLUMN `FirstLines`"));
      ASSERT_NO_FATAL_FAILURE(Write(path, c.file));
      RunImporter(path, {}, {}, account);
      RunImporter(path, {}, {}, account);
      EXPECT_EQ(Times(), c.times);
      EXPECT_EQ(JournalLines(QStringLiteral("Tabelle")), 0);
      if (mayAlter)
        EXPECT_EQ(Scalar(QStringLiteral("SELECT LENGTH(`FirstLines`) FROM importedtake WHERE `Size` = %1")
                             .arg(stored.size())),
                  "40");
      else
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                        "DATABASE() AND TABLE_NAME = 'importedtake' AND COLUMN_NAME = 'FirstLines'")),
                  "0");
    }
}

// An account that may read and write the import's tables but not create
// any imports where every table is there. Where a table or a column is
// missing, the run that imports nothing says so once, with the missing
// table's statement or the table and column, and the server's message;
// once the owner's run made it, the line is stored.
TEST_F(BookingFileLookTest, AnAccountWithoutCreateImportsAndAFailingStatementIsSaidOnce)
{
  struct MissingCase {
    const char* name;
    const char* change;
    const char* said; // by the journal line
  };
  const MissingCase cases[] = {
    {"the column of folder ids missing", "ALTER TABLE importedname DROP COLUMN `FolderId`",
     "der Tabelle importedname fehlt die Spalte FolderId, nichts wurde eingelesen; ein Konto mit dem Recht ALTER"},
    {"a later column missing", "ALTER TABLE importedtake DROP COLUMN `Changed`",
     "der Tabelle importedtake fehlt die Spalte Changed, nichts wurde eingelesen; ein Konto mit dem Recht ALTER"},
    {"the table of older marks missing", "DROP TABLE importedfile",
     "eine Anweisung auf die Tabelle importedfile schlug fehl, nichts wurde eingelesen"},
  };
  const QString withoutCreate = AccountWithout(false);
  const QString owner = TestConnectionString(DatabaseName());
  int line = 0;
  ASSERT_NO_FATAL_FAILURE(Write(path, Line(line)));
  ASSERT_EQ(RunImporter(path), 1);
  ASSERT_NO_FATAL_FAILURE(Write(path, Line(++line)));
  EXPECT_EQ(RunImporter(path, {}, {}, withoutCreate), 1);
  EXPECT_EQ(Times(), "420,421");
  EXPECT_EQ(JournalLines(QStringLiteral("Tabelle")), 0);
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(QString::fromLatin1(c.change));
    ASSERT_NO_FATAL_FAILURE(Write(path, Line(++line)));
    ASSERT_TRUE(theDatabase.Open(withoutCreate));
    EXPECT_EQ(term.ImportBookingFile(path), 0);
    EXPECT_EQ(term.ImportBookingFile(path), 0);
    ASSERT_TRUE(theDatabase.Open(owner));
    const QStringList said = dialog.statusTexts.filter(QString::fromUtf8(c.said));
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QStringLiteral("denied"))) << said[0].toStdString();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(RunImporter(path), 1);
    EXPECT_EQ(RunImporter(path, {}, {}, withoutCreate), 0);
  }
  EXPECT_EQ(Times(), "420,421,422,423,424");
}

// An account that may create tables but not alter them, as the
// last-but-one release imported with: tables without the last release's
// column Inode, which this one never reads, or without the first lines'
// index of the release before, are imported into as they stand. A table
// without a column the import reads (the line sums of the releases before)
// stops the run, which says which table lacks which columns and asks for
// an account that may alter tables; once that one ran, the account stores
// every line once.
TEST_F(BookingFileLookTest, AnAccountWithoutAlterImportsWithoutTheLastReleasesColumnAndElseAsksForOne)
{
  const QString withoutAlter = AccountWithout(true);
  ASSERT_NO_FATAL_FAILURE(Write(path, Line(0)));
  ASSERT_EQ(RunImporter(path), 1);
  Exec(QStringLiteral("ALTER TABLE importedtake DROP COLUMN `Inode`"));
  ASSERT_NO_FATAL_FAILURE(Write(path, Line(1)));
  EXPECT_EQ(RunImporter(path, {}, {}, withoutAlter), 1);
  EXPECT_EQ(Times(), "420,421");
  EXPECT_EQ(JournalLines(QStringLiteral("Tabelle")), 0);

  // Tables of the release before, which imports as they stand.
  Exec(QStringLiteral("ALTER TABLE importedtake DROP INDEX `ByFirstLines`, DROP COLUMN `FirstLines`"));
  int line = 1;
  ASSERT_NO_FATAL_FAILURE(Write(path, Line(++line)));
  EXPECT_EQ(RunImporter(path, {}, {}, withoutAlter), 1);
  EXPECT_EQ(JournalLines(QStringLiteral("Tabelle")), 0);

  // Tables of a release before line sums.
  RunImporter(path); // gives the table the first lines' index again
  Exec(QStringLiteral("ALTER TABLE importedtake DROP INDEX `ByFirstLines`, DROP COLUMN `FirstLines`, "
                      "DROP COLUMN `LineSums`"));
  ASSERT_NO_FATAL_FAILURE(Write(path, Line(++line)));
  EXPECT_EQ(RunImporter(path, {}, {}, withoutAlter), 0);
  EXPECT_FALSE(Times().contains(QString::number(420 + line)));
  EXPECT_EQ(JournalLines(QStringLiteral("Tabelle")), 1);
  EXPECT_EQ(JournalLines(QStringLiteral("der Tabelle importedtake fehlt die Spalte LineSums, nichts wurde eingelesen; "
                                        "ein Konto mit dem Recht ALTER muss den Import einmal")),
            1);
  EXPECT_EQ(RunImporter(path), 1);
  ASSERT_NO_FATAL_FAILURE(Write(path, Line(++line)));
  EXPECT_EQ(RunImporter(path, {}, {}, withoutAlter), 1);
  EXPECT_EQ(Times(), "420,421,422,423,424");
}

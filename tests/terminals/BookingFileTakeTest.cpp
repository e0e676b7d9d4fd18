// How a booking file is taken off its name: on file systems without the
// rename that refuses a taken name or without links, while writers replace
// the file or keep their handle, and where the server refuses the take.
#include "ChildLine.h"
#include "JournalLines.h"
#include "TermFakes.h"
#include "WithoutCapabilities.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "support/TestDatabase.h"
#include "terminals/TermBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cerrno>
#include <unistd.h>

namespace {
constexpr char kEight[] = "0;P100;05.03.24;8:00;1;;\n";
constexpr char kNine[] = "0;P100;05.03.24;9:00;1;;\n";
// The account of a writer that is not the importer's (nobody).
constexpr uid_t kOtherAccount = 65534;

class BookingFileTakeTest : public DbTest {
protected:
  void SetUp() override
  {
    for (const char* table :
         {"persstam", "bk202403", "calcta", "importedfile", "importedtake", "importedname", "importedfolder"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(table));
    CDbTable persons;
    CDbTable bookings;
    ASSERT_TRUE(OpenOrCreateTable(persons, QStringLiteral("PersStam")));
    ASSERT_TRUE(OpenOrCreateTable(bookings, QStringLiteral("bk202403")));
    Exec(QStringLiteral("INSERT INTO persstam (filenr, persnr, cardnr, injob) VALUES (100, 'P100', '1', 'F')"));
    term.CommDlg = &dialog;
  }

  QString WriteFile(const QString& name, const QByteArray& bytes) const
  {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }
  // Saved as a new file renamed over the name, as editors and exports save.
  void ReplaceFile(const QByteArray& bytes) const
  {
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ASSERT_TRUE(file.commit());
  }
  // The folder's files, the hidden ones too, but for the folder's marker.
  QStringList Files() const
  {
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.removeAll(QStringLiteral(".quorvalis-folder"));
    return files;
  }
  // The same, with "renamed" for each renamed name of the day that import
  // children see (they run on the machine's clock).
  QStringList FilesOfChildren() const
  {
    return Files().replaceInStrings(QRegularExpression(QStringLiteral("^import\\d{7}\\.txt$")),
                                    QStringLiteral("renamed"));
  }
  static QString Bookings()
  {
    return Scalar(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('/', TRIM(persid), `time`) ORDER BY `time` "
                                 "SEPARATOR ' '), '') FROM bk202403"));
  }
  // How many lines of the journal (the test's and its children's) name
  // this test's folder and hold text.
  qsizetype JournalLines(const QString& text) const { return JournalLinesOf(folder, text); }

  // An import child on a file system that environment plays (HoldRename),
  // with the child's options.
  void StartImporter(QProcess& importer, const QProcessEnvironment& environment, const QStringList& options = {}) const
  {
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    all.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_HOLD_RENAME));
    for (const QString& key : environment.keys())
      all.insert(key, environment.value(key));
    importer.setProcessEnvironment(all);
    importer.start(QStringLiteral(QV_IMPORT_CHILD), QStringList{TestConnectionString(DatabaseName()), path} + options);
  }
  // Its result; -1 when it did not end by itself.
  int RunImporter(const QProcessEnvironment& environment, const QStringList& options = {}) const
  {
    QProcess importer;
    StartImporter(importer, environment, options);
    return Finished(importer);
  }
  // A writer child that writes the first of lines to the file and keeps its
  // handle for the others.
  void StartWriter(QProcess& writer, const QStringList& lines) const
  {
    writer.start(QStringLiteral(QV_WRITER_CHILD), QStringList{path} + lines);
  }
  static int Finished(QProcess& child)
  {
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit)
      return -1;
    return child.exitCode();
  }
  static bool WaitForLine(QProcess& child, const char* text) { return WaitForChildLine(child, text); }
  // A file system whose rename knows no flags, as an NFS client's.
  static QProcessEnvironment WithoutRenameFlags()
  {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QV_RENAME_WITHOUT_FLAGS"), QStringLiteral("1"));
    return environment;
  }
  // Has links refused to the importers with error, and gives their options:
  // EPERM by the kernel's protected hard links where the test can make it
  // (the file given to another account, importers that may not write it),
  // else by the shim.
  QStringList RefuseLinks(int error, QProcessEnvironment& environment) const
  {
    QFile protectedLinks(QStringLiteral("/proc/sys/fs/protected_hardlinks"));
    if (error == EPERM && protectedLinks.open(QIODevice::ReadOnly) && protectedLinks.readAll().trimmed() == "1"
        && ::chown(QFile::encodeName(path).constData(), kOtherAccount, kOtherAccount) == 0
        && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                           | QFileDevice::ReadOther))
      return {QStringLiteral("--not-owner")};
    environment.insert(QStringLiteral("QV_LINK_ERRNO"), QString::number(error));
    return {};
  }
  // A row of the last release's table of takes (made as it made it, where
  // there is none) for one of its renamed files, nothing stored from it yet.
  void AddTakeOfTheLastRelease(const QString& renamed) const
  {
    Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS importedtake (`PathKey` CHAR(64) CHARACTER SET ascii NOT NULL "
                        "PRIMARY KEY, `NameKey` CHAR(64) CHARACTER SET ascii NOT NULL, "
                        "`FileName` VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL, "
                        "`Taken` BIGINT NOT NULL, `Size` BIGINT NOT NULL, "
                        "`Checksum` CHAR(64) CHARACTER SET ascii NOT NULL, "
                        "`Seen` BIGINT NOT NULL, `Edited` TINYINT NOT NULL, INDEX `ByTaken` (`NameKey`, `Taken`), "
                        "INDEX `BySize` (`NameKey`, `Size`, `Checksum`), INDEX `BySeen` (`NameKey`, `Seen`))"));
    Exec(QStringLiteral("INSERT INTO importedtake (`PathKey`, `NameKey`, `FileName`, `Taken`, `Size`, `Checksum`, "
                        "`Seen`, `Edited`) VALUES (SHA2('%1', 256), SHA2('%2', 256), '%3', 0, -1, '', 0, 0)")
             .arg(renamed, path, QFileInfo(renamed).fileName()));
  }
  // The same, the importer held right after the call that took the file off its name.
  QProcessEnvironment HeldAfterTheTake() const
  {
    QProcessEnvironment environment = WithoutRenameFlags();
    environment.insert(QStringLiteral("QV_HOLD_AFTER_TAKE_OF"), path);
    return environment;
  }

  QTemporaryDir dir;
  QString folder = QDir(dir.path()).canonicalPath();
  QString path = folder + QStringLiteral("/import.txt");
  TestClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
  RecordingCalc engine;
  RecordingCommLink dialog;
  CTermBase term;
};

} // namespace

// A writer replaces the file right after the call that took it off its
// name, on a file system without the rename flag; with two importers the
// second takes the new file while the first is held there. The take never
// removes the new file: every line is stored once, and no name is left but
// the renamed ones.
TEST_F(BookingFileTakeTest, AFileReplacedRightAfterTheTakeIsKept)
{
  for (const int importers : {1, 2}) {
    SCOPED_TRACE(importers);
    SetUp();
    WriteFile(QStringLiteral("import.txt"), kEight);
    QProcess held;
    StartImporter(held, HeldAfterTheTake());
    ASSERT_TRUE(WaitForLine(held, "held"));
    ReplaceFile(kNine);
    if (importers == 2) {
      EXPECT_EQ(RunImporter(WithoutRenameFlags()), 1);
    }
    held.write("go\n");
    // A second importer finishes the held one's take, as it would a take
    // whose importer died, and stores it.
    EXPECT_EQ(Finished(held), importers == 1 ? 1 : 0);
    RunImporter(WithoutRenameFlags());
    EXPECT_EQ(Bookings(), "100/480 100/540");
    EXPECT_EQ(FilesOfChildren(), (QStringList{"renamed", "renamed"}));
    for (const QString& file : Files())
      QFile::remove(dir.filePath(file));
  }
}

// An importer killed right after the take's first call, on a file system
// without the rename flag; its writer keeps its handle and appends later.
// The next run finishes the take: the file has one renamed name, and each
// line is stored once.
TEST_F(BookingFileTakeTest, ATakeKilledAfterItsFirstCallIsFinishedByTheNextRun)
{
  QProcess writer;
  StartWriter(writer, {QString::fromLatin1(kEight), QString::fromLatin1(kNine)});
  ASSERT_TRUE(WaitForLine(writer, "written"));
  QProcess killed;
  StartImporter(killed, HeldAfterTheTake());
  ASSERT_TRUE(WaitForLine(killed, "held"));
  killed.kill();
  killed.waitForFinished(30000);
  EXPECT_EQ(RunImporter(WithoutRenameFlags()), 0); // no file under the name
  EXPECT_EQ(Bookings(), "100/480");
  writer.write("go\n");
  ASSERT_TRUE(writer.waitForFinished(30000));
  ASSERT_EQ(writer.exitCode(), 0);
  RunImporter(WithoutRenameFlags());
  RunImporter(WithoutRenameFlags());
  EXPECT_EQ(Bookings(), "100/480 100/540");
  EXPECT_EQ(FilesOfChildren(), QStringList{"renamed"});
}

// A file system that keeps no second link of a file (link refused as not
// supported, or as not permitted): the file is renamed under its claim and
// stored, and the journal says nothing of a folder that cannot be changed.
TEST_F(BookingFileTakeTest, AFileSystemWithoutLinksImports)
{
  for (const int error : {EOPNOTSUPP, EPERM}) {
    SCOPED_TRACE(error);
    SetUp();
    WriteFile(QStringLiteral("import.txt"), kEight);
    QProcessEnvironment environment = WithoutRenameFlags();
    environment.insert(QStringLiteral("QV_LINK_ERRNO"), QString::number(error));
    EXPECT_EQ(RunImporter(environment), 1);
    WriteFile(QStringLiteral("import.txt"), kNine);
    EXPECT_EQ(RunImporter(environment), 1);
    EXPECT_EQ(Bookings(), "100/480 100/540");
    EXPECT_EQ(FilesOfChildren(), (QStringList{"renamed", "renamed"}));
    EXPECT_EQ(JournalLines(QStringLiteral("umbenannt")) + JournalLines(QStringLiteral("Umbenennen")), 0);
    for (const QString& file : Files())
      QFile::remove(dir.filePath(file));
  }
}

// Two importers finish one take at once on a file system without the
// rename flag: the second links the file to its renamed name after the
// first did and before the first dropped the private name. The file keeps
// one renamed name and its row, and its line is stored once.
TEST_F(BookingFileTakeTest, TwoImportersFinishingOneTakeLeaveOneRenamedName)
{
  WriteFile(QStringLiteral("import.txt"), kEight);
  QProcessEnvironment firstHolds = HeldAfterTheTake();
  firstHolds.insert(QStringLiteral("QV_HOLD_BEFORE_UNLINK_IN"), folder);
  QProcess first;
  StartImporter(first, firstHolds);
  ASSERT_TRUE(WaitForLine(first, "held")); // the file under its private name
  QProcessEnvironment secondHolds = WithoutRenameFlags();
  secondHolds.insert(QStringLiteral("QV_HOLD_RENAME_IN"), folder);
  QProcess second;
  StartImporter(second, secondHolds);
  ASSERT_TRUE(WaitForLine(second, "held")); // about to link it to its renamed name
  first.write("go\n");
  ASSERT_TRUE(WaitForLine(first, "held")); // linked, about to drop the private name
  second.write("go\n");
  EXPECT_GE(Finished(second), 0);
  first.write("go\n");
  EXPECT_GE(Finished(first), 0);
  RunImporter(WithoutRenameFlags());
  EXPECT_EQ(Bookings(), "100/480");
  EXPECT_EQ(FilesOfChildren(), QStringList{"renamed"});
  EXPECT_EQ(JournalLines(QStringLiteral("nicht gespeichert")), 0);
}

// Two importers finish one take where links are refused: on a file system
// without links (EOPNOTSUPP), and to importers that do not own the file and
// may not write it, where the kernel protects hard links (EPERM). While the
// first is held right after its link was refused, the second places its
// file and stores it; the first then finds its file placed. The writer's
// appends through its kept handle are stored, no claim is left, and the
// file keeps one renamed name.
TEST_F(BookingFileTakeTest, ATakeAnotherImporterFinishedWhereLinksAreRefusedIsKept)
{
  for (const int error : {EOPNOTSUPP, EPERM}) {
    SCOPED_TRACE(error);
    SetUp();
    QProcess writer;
    StartWriter(writer, {QString::fromLatin1(kEight), QString::fromLatin1(kNine)});
    ASSERT_TRUE(WaitForLine(writer, "written"));
    QProcessEnvironment refused = WithoutRenameFlags();
    const QStringList options = RefuseLinks(error, refused);
    SCOPED_TRACE(options.isEmpty() ? "links refused by the shim" : "links refused by the kernel");
    QProcessEnvironment firstHolds = refused;
    firstHolds.insert(QStringLiteral("QV_HOLD_AFTER_LINK_IN"), folder);
    QProcess first;
    StartImporter(first, firstHolds, options);
    ASSERT_TRUE(WaitForLine(first, "held")); // the file under its private name, its link refused
    RunImporter(refused, options);
    EXPECT_EQ(Bookings(), "100/480");
    first.write("go\n");
    EXPECT_GE(Finished(first), 0);
    writer.write("go\n");
    ASSERT_TRUE(WaitForLine(writer, "written"));
    ASSERT_TRUE(writer.waitForFinished(30000));
    RunImporter(refused, options);
    EXPECT_EQ(Bookings(), "100/480 100/540");
    EXPECT_EQ(FilesOfChildren(), QStringList{"renamed"});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM importedtake WHERE `Size` < 0")), "0");
    EXPECT_EQ(JournalLines(QStringLiteral("nicht gespeichert")), 0);
    for (const QString& file : Files())
      QFile::remove(dir.filePath(file));
  }
}

// A take of the last release that ended between its link and its unlink
// left the writers' name as a second link of a renamed file with a row, in
// a folder latin1 cannot spell (no mark of an older release stands in).
// The file keeps that renamed name and its row: the writer's appends
// through its kept handle are stored once.
TEST_F(BookingFileTakeTest, AWritersNameLeftAsASecondLinkOfARenamedFileIsNoNewFile)
{
  folder += QStringLiteral("/Buchungen \u03a9");
  path = folder + QStringLiteral("/import.txt");
  ASSERT_TRUE(QDir().mkdir(folder));
  QProcess writer;
  StartWriter(writer, {QString::fromLatin1(kEight), QString::fromLatin1(kNine)});
  ASSERT_TRUE(WaitForLine(writer, "written"));
  const QString renamed = folder + QStringLiteral("/import2403041.txt");
  ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(renamed).constData()), 0);
  AddTakeOfTheLastRelease(renamed);
  EXPECT_EQ(RunImporter({}), 1);
  writer.write("go\n");
  ASSERT_TRUE(WaitForLine(writer, "written"));
  ASSERT_TRUE(writer.waitForFinished(30000));
  RunImporter({});
  EXPECT_EQ(Bookings(), "100/480 100/540");
  EXPECT_EQ(Files(), QStringList{"import2403041.txt"});
}

// The second rename of a take fails (a link refused with an I/O error):
// the journal names the reason, and the next run finishes the take.
TEST_F(BookingFileTakeTest, ATakeWhoseRenameFailsSaysWhyAndIsFinishedLater)
{
  WriteFile(QStringLiteral("import.txt"), kEight);
  QProcessEnvironment failing = WithoutRenameFlags();
  failing.insert(QStringLiteral("QV_LINK_ERRNO"), QString::number(EIO));
  EXPECT_EQ(RunImporter(failing), 0);
  EXPECT_EQ(JournalLines(QStringLiteral("Input/output error")), 1);
  EXPECT_EQ(Bookings(), "");
  EXPECT_EQ(RunImporter(WithoutRenameFlags()), 0);
  EXPECT_EQ(Bookings(), "100/480");
  EXPECT_EQ(FilesOfChildren(), QStringList{"renamed"});
}

// The server refuses the claims of taken files (a trigger stands for a full
// disk or a node that takes no writes): a new file and, at the name's first
// look, one an older release renamed yesterday. The run says so once with
// the server's message and marks no look, so both are read once the server
// takes writes again.
TEST_F(BookingFileTakeTest, AClaimTheServerRefusesIsJournalledAndMarksNoLook)
{
  EXPECT_EQ(term.ImportBookingFile(path), 0); // creates the tables
  Exec(QStringLiteral("DELETE FROM importedname")); // as if no run had looked at the name
  Exec(QStringLiteral("CREATE TRIGGER refuse_take BEFORE INSERT ON importedtake FOR EACH ROW "
                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no space left for takes'"));
  WriteFile(QStringLiteral("import2403041.txt"), kEight);
  WriteFile(QStringLiteral("import.txt"), kNine);
  EXPECT_EQ(term.ImportBookingFile(path), 0);
  EXPECT_EQ(term.ImportBookingFile(path), 0);
  const QStringList refused = dialog.statusTexts.filter(QStringLiteral("no space left for takes"));
  EXPECT_EQ(refused.size(), 1);
  EXPECT_TRUE(refused.value(0).contains(path));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM importedname WHERE `LastLook` > 0")), "0");
  EXPECT_EQ(Bookings(), "");

  Exec(QStringLiteral("DROP TRIGGER refuse_take"));
  EXPECT_EQ(term.ImportBookingFile(path), 1);
  EXPECT_EQ(Bookings(), "100/480 100/540");
}

// A database whose table of takes has no private names yet (the last
// release's) gets them at its first take, with a row of that release whose
// file was never stored beside it.
TEST_F(BookingFileTakeTest, ATableOfTakesOfTheLastReleaseGetsPrivateNames)
{
  WriteFile(QStringLiteral("import2403041.txt"), kEight);
  AddTakeOfTheLastRelease(folder + QStringLiteral("/import2403041.txt"));
  WriteFile(QStringLiteral("import.txt"), kNine);
  EXPECT_EQ(term.ImportBookingFile(path), 1);
  EXPECT_EQ(Bookings(), "100/480 100/540");
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = DATABASE() "
                                  "AND table_name = 'importedtake' AND column_name = 'PrivateName'")),
            "1");
  EXPECT_EQ(Files(), (QStringList{"import2403041.txt", "import2403051.txt"}));
}

// A name of fewer than four characters is all extension: the renamed file
// lies beside it in its folder.
TEST_F(BookingFileTakeTest, AShortNameIsRenamedInItsFolder)
{
  const QString shortName = WriteFile(QStringLiteral("a.b"), kEight);
  EXPECT_EQ(term.ImportBookingFile(shortName), 1);
  WriteFile(QStringLiteral("a.b"), kNine);
  EXPECT_EQ(term.ImportBookingFile(shortName), 1);
  EXPECT_EQ(Bookings(), "100/480 100/540");
  EXPECT_EQ(Files(), (QStringList{"2403051a.b", "2403052a.b"}));
}

// A file under the name that the importer may not read is journalled with
// its reason once, not by every run; once it may, it is imported.
TEST_F(BookingFileTakeTest, AFileWithoutReadRightIsJournalledOnce)
{
  WriteFile(QStringLiteral("import.txt"), kEight);
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
  {
    // Root reads any file: this thread gives up that right here.
    const WithoutCapabilities notRoot({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH});
    EXPECT_EQ(term.ImportBookingFile(path), 0);
    EXPECT_EQ(term.ImportBookingFile(path), 0);
  }
  const QStringList said = dialog.statusTexts.filter(QStringLiteral("kann nicht geöffnet werden"));
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].contains(path));
  EXPECT_TRUE(said[0].contains(QStringLiteral("Permission denied"))) << said[0].toStdString();
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  EXPECT_EQ(term.ImportBookingFile(path), 1);
  EXPECT_EQ(Bookings(), "100/480");
}

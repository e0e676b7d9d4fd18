// How a booking file is taken off its name: on file systems without the
// rename that refuses a taken name or without links, while writers replace
// the file or keep their handle, and where the server refuses the take.
#include "ChildLine.h"
#include "JournalLines.h"
#include "TermFakes.h"
#include "WithoutReadOverride.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "support/TestDatabase.h"
#include "terminals/TermBase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cerrno>

namespace {
constexpr char kEight[] = "0;P100;05.03.24;8:00;1;;\n";
constexpr char kNine[] = "0;P100;05.03.24;9:00;1;;\n";

class BookingFileTakeTest : public DbTest {
protected:
  void SetUp() override
  {
    for (const char* table : {"persstam", "bk202403", "calcta", "importedfile", "importedtake", "importedname"})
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
    QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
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

  // An import child on a file system that environment plays (HoldRename).
  void StartImporter(QProcess& importer, const QProcessEnvironment& environment) const
  {
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    all.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_HOLD_RENAME));
    for (const QString& key : environment.keys())
      all.insert(key, environment.value(key));
    importer.setProcessEnvironment(all);
    importer.start(QStringLiteral(QV_IMPORT_CHILD), {TestConnectionString(DatabaseName()), path});
  }
  // Its result; -1 when it did not end by itself.
  int RunImporter(const QProcessEnvironment& environment) const
  {
    QProcess importer;
    StartImporter(importer, environment);
    return Finished(importer);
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
  // The same, the importer held right after the call that took the file off its name.
  QProcessEnvironment HeldAfterTheTake() const
  {
    QProcessEnvironment environment = WithoutRenameFlags();
    environment.insert(QStringLiteral("QV_HOLD_AFTER_TAKE_OF"), path);
    return environment;
  }

  QTemporaryDir dir;
  const QString folder = QDir(dir.path()).canonicalPath();
  const QString path = folder + QStringLiteral("/import.txt");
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
  writer.start(QStringLiteral(QV_WRITER_CHILD), {path, QString::fromLatin1(kEight), QString::fromLatin1(kNine)});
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
  Exec(QStringLiteral("CREATE TABLE importedtake (`PathKey` CHAR(64) CHARACTER SET ascii NOT NULL PRIMARY KEY, "
                      "`NameKey` CHAR(64) CHARACTER SET ascii NOT NULL, "
                      "`FileName` VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL, "
                      "`Taken` BIGINT NOT NULL, `Size` BIGINT NOT NULL, "
                      "`Checksum` CHAR(64) CHARACTER SET ascii NOT NULL, "
                      "`Seen` BIGINT NOT NULL, `Edited` TINYINT NOT NULL, INDEX `ByTaken` (`NameKey`, `Taken`), "
                      "INDEX `BySize` (`NameKey`, `Size`, `Checksum`), INDEX `BySeen` (`NameKey`, `Seen`))"));
  WriteFile(QStringLiteral("import2403041.txt"), kEight);
  const QString older = folder + QStringLiteral("/import2403041.txt");
  Exec(QStringLiteral("INSERT INTO importedtake VALUES (SHA2('%1', 256), SHA2('%2', 256), 'import2403041.txt', 0, "
                      "-1, '', 0, 0)")
           .arg(older, path));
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
    const WithoutReadOverride notRoot;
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

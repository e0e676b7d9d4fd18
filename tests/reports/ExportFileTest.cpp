// Export masks run over a real database: the file's bytes, the marks of the
// exported days and the re-export of corrected days, the running export
// number, and what a failing, cancelled or killed run leaves behind; the
// names, folders and periods of the files.
#include "ReportFixture.h"
#include "ReportTables.h"
#include "reports/ExportCounter.h"
#include "reports/ExportFile.h"
#include "reports/ExportGeneratorDlg.h"

#include "calc/gui/CalcProgressDlg.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/gui/PeriodDlg.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {
QByteArray ReadAll(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class ExportFileTest : public ReportTest {
protected:
  static void SetUpTestSuite()
  {
    ReportTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"chexcnt", "GroupDef", "ct202403", "Vacation"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
    Exec("INSERT INTO listflds (Fieldname, Code, Dbname, Length, Field) VALUES ('Pers.-Nr.', 5, 'NODB', 6, 'FileNr'),"
         " ('Ist', 6, 'Counter', 6, 'ist'), ('Exportnr', 155, 'NODB', 4, ''), ('Name', 111, 'NODB', 12, 'Name'),"
         " ('Sollzeit', 7, 'Counter', 6, 'Soll'), ('Saldo', 9, 'Counter', 7, 'Saldo'),"
         " ('Urlaubstage', 167, 'Counter', 5, 'Hard5'), ('Resturlaub', 18, 'NODB', 5, ''),"
         " ('Resturlaub am Tag', 176, 'NODB', 5, ''), ('Urlaub verplant', 219, 'NODB', 5, '')");
  }

  void SetUp() override
  {
    SetClockOverride([] { return QDateTime(QDate(2024, 4, 10), QTime(8, 0)); });
    Exec("INSERT INTO persstam (FileNr, Name, StartCyc, Time1, Dptmt, Disabled) VALUES"
         " (7, 'Adam', '20240329', 1, 1, 'F'), (8, 'Bau\r\ner', '20240329', 1, 2, 'F'), (9, 'Christ', '20240329', 1, 1, 'T')");
    std::vector<DayRow> rows;
    for (int card : {7, 8, 9})
      for (int day = 29; day <= 31; ++day)
        rows.push_back({card, QStringLiteral("202403%1").arg(day), 400 + 10 * card + day, 480});
    WriteDayRows("ct", rows);
    // "Nr;Pers;Datum;Ist" of the previous month, each day once, CR LF.
    AddDefinition(QStringLiteral("Lohn"),
                  {{"Code", "5"}, {"File", "LOHN<YYMMDD>.TXT"}, {"SepFields", ";"}, {"SepLines", "2"}, {"InMenu", "2"},
                   {"TimeZone", "0"}, {"AskBefore", "F"}, {"FilterGrp", "0"}, {"GrpSpec", "-1"}, {"PageFormat", "0"},
                   {"HeaderFile", "Lohnexport\r\nNr;Pers;Datum;Ist\r\n"}, {"Field0", "155"}, {"Format0", "3"},
                   {"Header0", "Nr"}, {"Field1", "5"}, {"Format1", "6"}, {"Header1", "Pers"}, {"Field2", "10"},
                   {"Format2", "DDMMYYYY"}, {"Header2", "Datum"}, {"Field3", "6"}, {"Format3", "HH:MM"},
                   {"Header3", "Ist"}},
                  QStringLiteral("expmaskn"));
    QFile::remove(ExportCounterPath());
    QDir(ExportFolder()).removeRecursively();
  }

  void TearDown() override
  {
    SetExportWriteHook({});
    SetClockOverride({});
    Exec("DELETE FROM ct202403");
    Exec("DELETE FROM chexcnt");
    Exec("DELETE FROM groupdef");
    Exec("DELETE FROM deps");
    Exec("DELETE FROM cost");
    ReportTest::TearDown();
  }

  static QString Target() { return ExportFolder() + QStringLiteral("/LOHN240410.TXT"); }
  static bool Run(int code = 5) { return CExportGeneratorDlg().RunExport(code); }
  static QString Marked() { return Scalar("SELECT COUNT(*) FROM ct202403 WHERE hard13=1"); }
  static QString Counter() { return QString::fromLatin1(ReadAll(ExportCounterPath())); }

  static void ExpectGolden(const QString& name, const QByteArray& actual)
  {
    QFile golden(QStringLiteral(QV_REPORT_TESTS "/golden/") + name);
    if (qEnvironmentVariableIntValue("QV_UPDATE_GOLDEN") == 1) {
      ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
      golden.write(actual);
      return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    EXPECT_EQ(golden.readAll().toStdString(), actual.toStdString()) << "differs from " << name.toStdString();
  }
};

// The payroll's road: every day goes out once and is marked; run again, a
// day the engine corrected goes out with its correction, the others with
// empty values; the correction is then used up, and the number counts on.
TEST_F(ExportFileTest, AMaskRunTwiceSendsEachDayOnceAndACorrectedDayAgain)
{
  ASSERT_TRUE(Run());
  ExpectGolden(QStringLiteral("export-first.txt"), ReadAll(Target()));
  EXPECT_EQ(Marked(), "9");
  EXPECT_EQ(Counter(), "1");

  // What the engine leaves when it recalculates an exported day.
  Exec("INSERT INTO chexcnt (CardNr, Datum, Ist, Soll) VALUES ('7', '20240330', 15, 0)");
  ASSERT_TRUE(Run());
  ExpectGolden(QStringLiteral("export-second.txt"), ReadAll(Target()));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chexcnt"), "0");
  EXPECT_EQ(Marked(), "9");
  EXPECT_EQ(Counter(), "2");
}

// A recalculation lands while the file is written, from a connection of its
// own: one committed before the marking (a day not exported yet, and a
// correction that grew after it was read), one holding its person, as the
// engine does while it computes, when the marking begins. Every day is
// marked, and what did not go out waits in chexcnt for the next run.
TEST_F(ExportFileTest, ARecalculationWhileTheFileIsWrittenGoesOutWithTheNextRun)
{
  Exec("UPDATE ct202403 SET hard13=1 WHERE cardnr='8' AND datum='20240330'");
  Exec("INSERT INTO chexcnt (CardNr, Datum, Ist) VALUES ('8', '20240330', 5)");
  CDatabase engine;
  ASSERT_TRUE(engine.Open(TestConnectionString(DatabaseName())));
  std::thread holding;
  SetExportWriteHook([&](int piece) {
    if (piece != 0)
      return true;
    EXPECT_TRUE(RunInTransaction(
        [&] {
          // Person 9's day is written anew with the values it had.
          return engine.Execute("UPDATE ct202403 SET ist=ist+30 WHERE cardnr='7' AND datum='20240329'")
                 && engine.Execute("UPDATE chexcnt SET ist=ist+7 WHERE cardnr='8' AND datum='20240330'")
                 && engine.Execute("UPDATE ct202403 SET count1='0.0' WHERE cardnr='9' AND datum='20240331'");
        },
        engine));
    std::promise<void> held;
    holding = std::thread([&engine, &held] {
      CDbTransaction run(engine);
      Snapshot person;
      EXPECT_TRUE(engine.Query("SELECT rec_num FROM persstam WHERE filenr=8 FOR UPDATE", person));
      held.set_value();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      EXPECT_TRUE(engine.Execute("UPDATE ct202403 SET ist=ist+60 WHERE cardnr='8' AND datum='20240331'"));
      EXPECT_TRUE(run.Commit());
    });
    held.get_future().wait();
    return true;
  });
  const bool ran = Run();
  if (holding.joinable())
    holding.join();
  SetExportWriteHook({});
  ASSERT_TRUE(ran);
  EXPECT_EQ(Marked(), "9");
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT(cardnr, ' ', ist) ORDER BY cardnr, datum) FROM chexcnt"),
            "7 30,8 7,8 60");

  ASSERT_TRUE(Run());
  ExpectGolden(QStringLiteral("export-after-recalculation.txt"), ReadAll(Target()));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chexcnt"), "0");
}

// Without the once flag nothing is marked and every run sends the days whole.
TEST_F(ExportFileTest, WithoutTheOnceFlagNothingIsMarked)
{
  Exec("UPDATE expmaskn SET InMenu='1', SepFields='_', SepLines='-1'");
  ASSERT_TRUE(Run());
  ASSERT_TRUE(Run());
  EXPECT_EQ(Marked(), "0");
  const QByteArray file = ReadAll(Target());
  EXPECT_TRUE(file.startsWith("Lohnexport\r\nNr;Pers;Datum;Ist\r\n2   7      29032024  8:192   7      30032024  8:20")) << file.toStdString();
  EXPECT_FALSE(file.mid(31).contains('\n'));
}

// Separators and line ends as the mask says; a cell's first "_" becomes the
// separator's first character or goes; a line break in a cell a blank.
TEST_F(ExportFileTest, SeparatorsLineEndsAndCellTexts)
{
  Exec("UPDATE expmaskn SET InMenu='0', HeaderFile='', FilterGrp='1', GrpSpec='2', Field0='111', Format0='12',"
       " Field1='10', Format1='DD_MM', Field2='', Header2='', Field3='', Header3=''");
  const struct {
    const char* sepFields;
    const char* sepLines;
    const char* expected;
  } cases[] = {
    {";", "0", "Bau er     ;29;03\nBau er     ;30;03\nBau er     ;31;03\n"},
    {"_", "1", "Bau er      29 03\rBau er      30 03\rBau er      31 03\r"},
    {" ", "2", "Bau er     2903\r\nBau er     3003\r\nBau er     3103\r\n"},
    {"##", "7", "Bau er     ##29#03Bau er     ##30#03Bau er     ##31#03"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sepFields);
    Exec(QStringLiteral("UPDATE expmaskn SET SepFields='%1', SepLines='%2'").arg(c.sepFields, c.sepLines));
    ASSERT_TRUE(Run());
    EXPECT_EQ(ReadAll(Target()).toStdString(), c.expected);
  }
}

// A unit's persons, disabled ones too; a filter group's members without the
// disabled ones, and a group of none writes no file and says nothing.
TEST_F(ExportFileTest, PersonsOfTheSelection)
{
  Exec("UPDATE expmaskn SET InMenu='0', HeaderFile='', Field0='5', Format0='1', Field1='', Header1='', Field2='',"
       " Header2='', Field3='', Header3='', SepLines='2'");
  Exec("INSERT INTO groupdef (Code, Name, Members) VALUES (3, 'Nur Christ', '        9'), (4, 'Alle', '        7        9')");
  const struct {
    int kind;
    int code;
    const char* expected;
  } cases[] = {{0, -1, "7\r\n8\r\n9\r\n"}, {1, 1, "7\r\n9\r\n"}, {4, 0, "7\r\n8\r\n9\r\n"},
               {5, 4, "7\r\n"},          {5, 3, "<missing>"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    QFile::remove(Target());
    Exec(QStringLiteral("UPDATE expmaskn SET FilterGrp=%1, GrpSpec=%2").arg(c.kind).arg(c.code));
    EXPECT_EQ(Run(), c.expected != std::string("<missing>"));
    EXPECT_EQ(ReadAll(Target()).toStdString(), c.expected);
  }
}

// A clerk who runs a mask learns where its file went.
TEST_F(ExportFileTest, ARunTheUserStartsNamesTheFileWritten)
{
  MessageScript messages;
  messages.Expect(IDOK, Target());
  CExportGeneratorDlg().RunAndNameFile(5);
  EXPECT_TRUE(QFile::exists(Target()));
}

// A sum list per group of the mask's grouping: one line per time group,
// department or cost centre with the sums of its persons; the groups hold
// only the persons the selection chose.
TEST_F(ExportFileTest, GroupedSumListsHaveALinePerGroup)
{
  Exec("UPDATE expmaskn SET InMenu='0', HeaderFile='', PageFormat='1', SepLines='2', Field0='111', Format0='8',"
       " Header0='Name', Field1='6', Format1='HH:MM', Header1='Ist', Field2='', Header2='', Field3='', Header3=''");
  Exec("UPDATE persstam SET Time1 = IF(FileNr = 8, 1, 2), Cost = IF(FileNr = 9, 6, 5)");
  Exec("INSERT INTO departm (Code, Name) VALUES (1, 'Frueh'), (2, 'Spaet')");
  Exec("INSERT INTO deps (Code, Name) VALUES (1, 'Lager'), (2, 'Buero')");
  Exec("INSERT INTO cost (Code, Name) VALUES (5, 'K5'), (6, 'K6')");
  const char* const golden[] = {"export-persons.txt", "export-time-groups.txt", "export-departments.txt",
                                "export-cost-centres.txt"};
  for (int grouping = 0; grouping < 4; ++grouping) {
    SCOPED_TRACE(grouping);
    Exec(QStringLiteral("UPDATE expmaskn SET PerPerson='%1'").arg(grouping));
    ASSERT_TRUE(Run());
    ExpectGolden(QString::fromLatin1(golden[grouping]), ReadAll(Target()));
  }
  // Department 1 holds Adam and Christ: each has a cost centre of his own.
  Exec("UPDATE expmaskn SET FilterGrp='1', GrpSpec='1'");
  ASSERT_TRUE(Run());
  EXPECT_EQ(ReadAll(Target()).toStdString(), "K5;25:00\r\nK6;26:00\r\n");
}

// A sum list's columns without a format over a period of two months: the
// times in their default form, and the vacation days (five day rows of 1,
// a planned day counting none) as a number rather than nothing.
TEST_F(ExportFileTest, ASumListWithoutFormatsHoldsTheVacationDays)
{
  SetClockOverride([] { return QDateTime(QDate(2026, 12, 17), QTime(8, 0)); });
  Exec("UPDATE expmaskn SET InMenu='0', HeaderFile='', PageFormat='1', SepLines='2', AskBefore='T', Field0='5',"
       " Format0='', Header0='Personalnummer', Field1='111', Format1='', Header1='Name', Field2='7', Format2='',"
       " Header2='Sollzeit', Field3='6', Format3='', Header3='Istzeit', Field4='9', Format4='', Header4='Saldo',"
       " Field5='167', Format5='', Header5='Urlaubstage'");
  Exec("UPDATE persstam SET Name='Bauer' WHERE FileNr=8");
  std::vector<DayRow> rows;
  for (const char* day : {"20261102", "20261103", "20261130", "20261201", "20261216", "20261217"})
    for (int card : {7, 8})
      rows.push_back({card, QString::fromLatin1(day), 480, 480, 0, 60});
  WriteDayRows("ct", rows);
  Exec("UPDATE ct202611 SET hard5='1' WHERE cardnr='7'");
  Exec("UPDATE ct202612 SET hard5='1' WHERE cardnr='7' AND datum<'20261217'");
  Exec("UPDATE ct202612 SET hard5='P' WHERE cardnr='7' AND datum='20261217'");
  ModalScript modal;
  modal.Expect<CPeriodDlg>([](CPeriodDlg& dlg) {
    dlg.m_strFrom = QStringLiteral("20261101");
    dlg.m_strTo = QStringLiteral("20261217");
    dlg.EndDialog(IDOK);
  });
  ASSERT_TRUE(Run());
  Exec("DELETE FROM ct202611");
  Exec("DELETE FROM ct202612");
  const QStringList lines = QString::fromLatin1(ReadAll(ExportFolder() + QStringLiteral("/LOHN261217.TXT"))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('|')).toStdString();
  const QStringList adam = lines[0].split(QLatin1Char(';'));
  ASSERT_EQ(adam.size(), 6) << lines[0].toStdString();
  EXPECT_EQ(adam[0].trimmed().toStdString(), "7");
  EXPECT_EQ(adam[5].toStdString(), "5.00") << lines.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(lines[1].split(QLatin1Char(';')).value(5).toStdString(), "0.00") << lines[1].toStdString();
}

// The vacation card's figures without a format over March: the rest (30
// days less 3 taken and 2 planned), the rest at the period's end (30 less
// the 5 vacation days of the day rows, "P" one) and the planned days, as
// numbers rather than nothing.
TEST_F(ExportFileTest, VacationFiguresWithoutAFormatAreWrittenAsNumbers)
{
  Exec("UPDATE expmaskn SET PageFormat='1', HeaderFile='', Field0='5', Format0='', Header0='Pers', Field1='18',"
       " Format1='', Header1='Rest', Field2='176', Format2='', Header2='Rest am Tag', Field3='219', Format3='',"
       " Header3='Verplant'");
  Exec("UPDATE persstam SET Birthday='19800101', Entry='20240101', HCT=0");
  Exec("INSERT INTO vacation (Year, Persid, Holidays, Taken, Planed) VALUES (2024, '7', 30, 3, 2)");
  WriteDayRows("ct", {{7, "20240311", 0}, {7, "20240312", 0}, {7, "20240313", 0}});
  Exec("UPDATE ct202403 SET hard5=IF(datum<'20240320', '1', 'P') WHERE cardnr='7' AND datum<>'20240331'");
  const bool written = Run();
  Exec("DELETE FROM vacation");
  ASSERT_TRUE(written);
  const QStringList lines = QString::fromLatin1(ReadAll(Target())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  const QStringList adam = lines[0].split(QLatin1Char(';'));
  ASSERT_EQ(adam.size(), 4) << lines[0].toStdString();
  EXPECT_EQ(adam[0].trimmed().toStdString(), "7");
  EXPECT_EQ(adam.mid(1).join(QLatin1Char(';')).toStdString(), "25.00;25.00;2.00")
    << lines.join(QLatin1Char('|')).toStdString();
}

// The period comes from the mask or, asked before, from the user; none at all
// is a date error, and an unknown code does nothing.
TEST_F(ExportFileTest, PeriodsAskedOrMissing)
{
  Exec("UPDATE expmaskn SET InMenu='0', AskBefore='T'");
  ModalScript modal;
  modal.Expect<CPeriodDlg>([](CPeriodDlg& dlg) {
    EXPECT_EQ(dlg.m_strFrom, "20240301");
    EXPECT_EQ(dlg.m_strTo, "20240331");
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_FALSE(Run());
  EXPECT_FALSE(QFile::exists(Target()));

  Exec("UPDATE expmaskn SET TimeZone=2, AskBefore='F'");
  MessageScript messages;
  messages.Expect(IDOK, QStringLiteral("Datumsfehler !!!"));
  EXPECT_FALSE(Run());
  EXPECT_FALSE(Run(99));
  EXPECT_FALSE(QFile::exists(Target()));
  EXPECT_FALSE(QFile::exists(ExportCounterPath()));
}

// Whatever goes wrong before the file is whole leaves the old file, marks no
// day, keeps the corrections and says so.
TEST_F(ExportFileTest, AFailedRunLeavesTheOldFileAndMarksNothing)
{
  Exec("UPDATE ct202403 SET hard13=1 WHERE cardnr='8' AND datum='20240330'");
  Exec("INSERT INTO chexcnt (CardNr, Datum, Ist) VALUES ('8', '20240330', 5)");
  enum Fault { MissingFolder, FailingWrite, Cancel, Kill };
  for (const Fault fault : {MissingFolder, FailingWrite, Cancel, Kill}) {
    SCOPED_TRACE(static_cast<int>(fault));
    WriteFile(Target(), "ALT");
    MessageScript messages;
    ModalScript modal;
    if (fault == MissingFolder) {
      Exec("UPDATE expmaskn SET Location='fehlt'");
      messages.Expect(IDOK, QStringLiteral("Exportfile konnte nicht erstellt werden !!!"));
      EXPECT_FALSE(Run());
      Exec("UPDATE expmaskn SET Location=''");
      EXPECT_FALSE(QFile::exists(ExportCounterPath())) << "no number for a file that cannot be made";
    } else if (fault == FailingWrite) {
      SetExportWriteHook([](int piece) { return piece < 2; });
      messages.Expect(IDOK, QStringLiteral("Exportfile konnte nicht geschrieben werden !!!"));
      EXPECT_FALSE(Run());
      SetExportWriteHook({});
    } else if (fault == Cancel) {
      QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
          if (auto* progress = qobject_cast<CCalcProgressDlg*>(window); progress && progress->isVisible())
            static_cast<QAbstractButton*>(progress->GetDlgItem(IDCANCEL))->click();
      });
      messages.Expect(IDOK, QStringLiteral("Der Export wurde nicht beendet"));
      EXPECT_FALSE(Run());
    } else {
      // Killed in a process of its own while the file is half written.
      QProcess child;
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert(QStringLiteral("QV_EXPORT_CHILD_DB"), DatabaseName());
      child.setProcessEnvironment(environment);
      child.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_also_run_disabled_tests"),
                   QStringLiteral("--gtest_filter=ExportChild.DISABLED_DiesWhileWriting")});
      ASSERT_TRUE(child.waitForFinished(120000));
      EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();
    }
    EXPECT_EQ(ReadAll(Target()), "ALT");
    EXPECT_EQ(Marked(), "1");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM chexcnt"), "1");
  }
}

// A link inside the export folder leads out of it: a folder link in the
// mask's location, or a link in the file's place. Neither is followed:
// nothing is written where it leads, and no day is marked.
TEST_F(ExportFileTest, LinksOutOfTheExportFolderAreRefused)
{
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QString secret = outside.filePath("Quorvalis.ini");
  WriteFile(secret, "[SQLDB]\nshared\n");
  ASSERT_TRUE(QDir().mkpath(ExportFolder()));
  ASSERT_TRUE(QFile::link(outside.path(), ExportFolder() + "/payroll"));
  const struct {
    const char* location;
    QString link; // the file's place holds a link to the secret
    const char* message;
  } cases[] = {{"payroll", {}, "Folders/ExportAllowed"},
               {"", Target(), "ist eine Verknüpfung"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Exec(QStringLiteral("UPDATE expmaskn SET Location='%1'").arg(QString::fromLatin1(c.location)));
    if (!c.link.isEmpty()) {
      ASSERT_TRUE(QFile::link(secret, c.link));
    }
    MessageScript messages;
    messages.Expect(IDOK, QString::fromUtf8(c.message));
    EXPECT_FALSE(Run());
    EXPECT_EQ(ReadAll(secret), "[SQLDB]\nshared\n");
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), QStringList{"Quorvalis.ini"});
    EXPECT_EQ(Marked(), "0");
    if (!c.link.isEmpty()) {
      EXPECT_TRUE(QFileInfo(c.link).isSymLink());
    }
    QFile::remove(c.link);
  }
  // The folder the link leads to, allowed by the setting, is written to.
  ApplicationProfile()->setValue("Folders/ExportAllowed", outside.path());
  Exec("UPDATE expmaskn SET Location='payroll'");
  EXPECT_TRUE(Run());
  ApplicationProfile()->remove("Folders/ExportAllowed");
  EXPECT_TRUE(QFile::exists(outside.filePath("LOHN240410.TXT")));
}

// Someone who may make entries in the export folder swaps, over and over, the
// file's place between a plain file and a link to a file outside, or a
// folder of the mask's location between a folder and a link to a folder
// outside, while the export runs again and again: nothing outside changes.
TEST_F(ExportFileTest, LinksSwappedInWhileTheExportRunsChangeNothingOutside)
{
  ASSERT_TRUE(QDir().mkpath(ExportFolder() + "/sub"));
  WriteFile(Target(), "ALT");
  Exec("UPDATE expmaskn SET InMenu='1'"); // nothing marked: every run writes its file
  const struct {
    const char* location;
    const char* place;  // in the export folder
    const char* linkTo; // in the folder outside, or the folder itself
  } cases[] = {{"", "LOHN240410.TXT", "Quorvalis.ini"}, {"sub", "sub", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    WriteFile(outside.filePath("Quorvalis.ini"), "[SQLDB]\nshared\n");
    WriteFile(outside.filePath("LOHN240410.TXT"), "fremd");
    const auto outsideFiles = [&outside] {
      std::map<QString, QByteArray> files;
      for (const QString& name : QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        files[name] = ReadAll(outside.filePath(name));
      return files;
    };
    const auto before = outsideFiles();
    Exec(QStringLiteral("UPDATE expmaskn SET Location='%1'").arg(QString::fromLatin1(c.location)));
    const QByteArray place = QFile::encodeName(ExportFolder() + "/" + c.place);
    const QByteArray swapped = place + ".swap";
    const QByteArray linkTo = QFile::encodeName(QDir::cleanPath(outside.filePath(c.linkTo)));
    ASSERT_EQ(::symlink(linkTo.constData(), swapped.constData()), 0);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
      const auto isLink = [](const QByteArray& path) {
        struct stat status {};
        return ::lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode);
      };
      while (!stop) {
        ::renameat2(AT_FDCWD, place.constData(), AT_FDCWD, swapped.constData(), RENAME_EXCHANGE);
        // An export that renamed its file over the link: a new link.
        if (!isLink(place) && !isLink(swapped) && ::unlink(swapped.constData()) == 0)
          ::symlink(linkTo.constData(), swapped.constData());
      }
    });
    std::vector<QString> refusals;
    const MessageHandler outer = SetMessageHook([&refusals](const MessageRequest& request) {
      refusals.push_back(request.text);
      return IDOK;
    });
    int written = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline && outsideFiles() == before)
      written += Run() ? 1 : 0;
    stop = true;
    swapper.join();
    SetMessageHook(outer);
    EXPECT_TRUE(outsideFiles() == before) << "a file outside the export folder was changed or made";
    EXPECT_GT(written, 0);
    for (const QString& text : refusals)
      EXPECT_TRUE(text.contains("Folders/ExportAllowed") || text.contains(QString::fromUtf8("ist eine Verknüpfung")))
          << text.toStdString();
  }
}

// The kill case's process: the export dies while its file is written.
TEST(ExportChild, DISABLED_DiesWhileWriting)
{
  ASSERT_TRUE(theDatabase.Open(TestConnectionString(qEnvironmentVariable("QV_EXPORT_CHILD_DB"))));
  SetClockOverride([] { return QDateTime(QDate(2024, 4, 10), QTime(8, 0)); });
  SetExportWriteHook([](int piece) {
    if (piece == 2)
      raise(SIGKILL);
    return true;
  });
  CExportGeneratorDlg().RunExport(5);
}

// The number is read bounded, written whole by a rename (a shorter number
// never leaves a longer one's tail), and counts on from what it finds.
TEST_F(ExportFileTest, ExportNumberCountsOnFromWhatTheFileHolds)
{
  const QString path = ExportCounterPath();
  const struct {
    const char* stored; // nullptr: no file
    const char* next;
  } cases[] = {{nullptr, "1"}, {"9", "10"}, {"12345 alt", "12346"}, {"", "1"}, {"abc", "1"},
               {"  41\r\n", "42"}, {"-3", "-2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    QFile::remove(path);
    if (c.stored)
      WriteFile(path, c.stored);
    EXPECT_EQ(AdvanceExportCounter(path), c.next);
    EXPECT_EQ(ReadAll(path).toStdString(), c.next);
  }
  WriteFile(path, QByteArray(130, '7'));
  EXPECT_EQ(AdvanceExportCounter(path), "1") << "a word beyond 120 characters counts as nothing";
  // A folder that cannot be: no number, and the export goes on without one.
  const QString notAFolder = QFileInfo(path).absolutePath() + QStringLiteral("/plain");
  WriteFile(notAFolder, "x");
  EXPECT_EQ(AdvanceExportCounter(notAFolder + QStringLiteral("/exportCnt.txt")), QString());
}

TEST(ExportNames, DatePatternsOfTheFileName)
{
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {{"EXP<YYYYMMDD>.TXT", "EXP20090131.TXT"}, {"<DDMMYY>", "310109"},     {"plain.txt", "plain.txt"},
               {"A<yy", "A09"},                         {"X<D-M>Y.csv", "X3101Y.csv"}, {"<ddmmyyyy>", "31012009"},
               {"<YYMM>_<DD>", "0901_<DD>"}};
  for (const auto& c : cases)
    EXPECT_EQ(ExpandDatePattern(QString::fromLatin1(c.name), QStringLiteral("20090131")), c.expected) << c.name;
}

TEST(ExportNames, PeriodsOfTheMask)
{
  const struct {
    int kind;
    const char* today;
    const char* first;
    const char* last;
  } cases[] = {{0, "20240301", "20240201", "20240229"}, {0, "20240115", "20231201", "20231231"},
               {1, "20240215", "20231001", "20231231"}, {1, "20240410", "20240101", "20240331"},
               {1, "20240701", "20240401", "20240630"}, {2, "20240410", "", ""}, {7, "20240410", "", ""}};
  for (const auto& c : cases) {
    const auto [first, last] = ExportPeriod(c.kind, QString::fromLatin1(c.today));
    EXPECT_EQ(first, c.first) << c.kind << " " << c.today;
    EXPECT_EQ(last, c.last) << c.kind << " " << c.today;
  }
}

// A file is a plain name that nothing runs; a location lies within the
// export folder or a folder the setting allows, whoever wrote the mask;
// refused paths say so, and which setting allows a folder.
TEST(ExportNames, PathsStayWhereTheyBelong)
{
  const QString folder = ExportFolder();
  ApplicationProfile()->setValue("Folders/ExportAllowed", "/srv/lohn; /opt/out/;relative");
  const struct {
    const char* location;
    const char* file;
    QString expected; // empty: refused
    const char* message = "keine Exportdatei geschrieben";
  } cases[] = {{"", "a.txt", folder + "/a.txt"},
               {"   ", "a.txt", folder + "/a.txt"},
               {"lohn\\maerz  ", "a.txt", folder + "/lohn/maerz/a.txt"},
               {"/srv/lohn", "a.txt", "/srv/lohn/a.txt"},
               {"/srv/lohn/2024", "a<DDMMYY>.txt", "/srv/lohn/2024/a<DDMMYY>.txt"},
               {"/opt/out", "a.txt", "/opt/out/a.txt"},
               {"/srv/lohnx", "a.txt", "", "Folders/ExportAllowed"},
               {"/home/u/.config/autostart", "a.txt", "", "Folders/ExportAllowed"},
               {"relative", "a.txt", folder + "/relative/a.txt"},
               {"..\\etc", "a.txt", ""},
               {"lohn/../../x", "a.txt", ""},
               {"", "../a.txt", ""},
               {"", "sub/a.txt", ""},
               {"", "sub\\a.txt", ""},
               {"", "", ""},
               {"", ".profile", "", "ausführbare Endung"},
               {"", "lohn.desktop", "", "ausführbare Endung"},
               {"", "lohn.SH", "", "ausführbare Endung"},
               {"", "lohn.des<ktop>", "", "lohn.desktop"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.location) + "|" + c.file);
    MessageScript messages;
    if (c.expected.isEmpty())
      messages.Expect(IDOK, QString::fromUtf8(c.message));
    EXPECT_EQ(ExportFilePath(QString::fromLatin1(c.location), QString::fromLatin1(c.file)).value_or(QString()), c.expected);
  }
  for (const auto& [typed, allowed] : {std::pair{QString(), true}, {QStringLiteral("lohn"), true},
                                       {folder + "/lohn", true}, {QStringLiteral("/srv/lohn/x"), true},
                                       {QStringLiteral("/etc"), false}, {QStringLiteral("a/../../b"), false},
                                       {QStringLiteral("..\\b"), false}})
    EXPECT_EQ(IsTypedLocationAllowed(typed), allowed) << typed.toStdString();
  ApplicationProfile()->remove("Folders/ExportAllowed");
  MessageScript messages;
  messages.Expect(IDOK, QStringLiteral("Folders/ExportAllowed"));
  EXPECT_FALSE(ExportFilePath(QStringLiteral("/srv/lohn"), QStringLiteral("a.txt")));
}
} // namespace

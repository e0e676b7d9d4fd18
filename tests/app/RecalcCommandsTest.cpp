// The recalculation commands and the calculation queue over a real
// database: the filter dialog scripted, the engine and the day tables real.
#include "calc/CalcProgress.h"
#include "calc/SyntheticCompany.h"
#include "calc/gui/CalcProgressDlg.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/gui/FilterDlg.h"
#include "platform/Journal.h"
#include "shell/CalcWorkers.h"
#include "app/MainFrame.h"
#include "app/QuorvalisApp.h"
#include "shell/Recalculation.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/ShownBar.h"
#include "support/TestDatabase.h"
#include "terminals/TermShell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

class RecalcCommandsTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"PersStam", "Passgrp", "GroupDef", "ct202401", "ct202402", "CalcTA"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("INSERT INTO persstam (FileNr, Name, Disabled) VALUES (1, 'Berg', 'F'), (2, 'Adler', 'F')");
    Exec("INSERT INTO passgrp (sgroup, Name, slimit, Department, Field1) VALUES (10, 'alle', 0, '', '0000000')");
  }

  void SetUp() override { setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1); }
  void TearDown() override { unsetenv("QUORVALIS_CONFIG_DIR"); }

  static std::unique_ptr<CMainFrame> MakeFrame()
  {
    auto frame = std::make_unique<CMainFrame>();
    EXPECT_TRUE(frame->OnCreate());
    frame->SetUser(FrameUser{10, 0, QStringLiteral("user"), QString()});
    frame->RefillPersonList();
    return frame;
  }

  // The filter dialog of a command: all persons, the period typed.
  static void ChooseAll(ModalScript& dialogs, const QString& from, const QString& to)
  {
    dialogs.Expect<CFilterDlg>([from, to](CFilterDlg& dlg) {
      static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_FILTER_PERSON_ALL))->click();
      static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_FILTER_FROM))->setText(from);
      static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_FILTER_TO))->setText(to);
      static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK))->click();
    });
  }

  static QString Balances(const char* table, const char* card)
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(DAY(Datum), '=', Saldo ORDER BY Datum) FROM %1 WHERE CardNr='%2'")
                      .arg(QString::fromLatin1(table), QString::fromLatin1(card)));
  }

  QTemporaryDir m_config;
};

// In this process and in worker processes alike; there the bar counts the
// persons, not the days.
TEST_F(RecalcCommandsTest, BalanceRebuildChainsAcrossTheMonthEnd)
{
  for (const bool inWorkers : {false, true}) {
    SCOPED_TRACE(inWorkers ? "in worker processes" : "in this process");
    if (inWorkers && CalcWorkerCount(2) < 2)
      continue; // one core: the run stays in this process
    SetCalcWorkerProgram(inWorkers ? QStringLiteral(QUORVALIS_PROGRAM) : QString());
    Exec("DELETE FROM ct202401");
    Exec("DELETE FROM ct202402");
    Exec("INSERT INTO ct202401 (CardNr, Datum, Saldo, DSaldo) VALUES ('1', '20240130', 100, 5), "
         "('1', '20240131', 0, 10), ('2', '20240131', 7, 10)");
    // The 2nd is planned vacation, not calculated; the 4th lies after the period.
    Exec("INSERT INTO ct202402 (CardNr, Datum, Saldo, DSaldo) VALUES ('1', '20240201', 0, 20), "
         "('1', '20240202', -60039, 0), ('1', '20240203', 0, 30), ('1', '20240204', 0, 40)");
    const auto frame = MakeFrame();
    ModalScript dialogs;
    ChooseAll(dialogs, QStringLiteral("30.01.24"), QStringLiteral("03.02.24"));
    {
      ShownBar bar;
      frame->RunCommand(32901);
      EXPECT_EQ(bar.maximum, inWorkers ? 2 : 5);
    }
    EXPECT_EQ(Balances("ct202401", "1"), QStringLiteral("30=100,31=110"));
    EXPECT_EQ(Balances("ct202402", "1"), QStringLiteral("1=130,2=-60039,3=160,4=0"));
    // Without a start row the chain starts at 0.
    EXPECT_EQ(Balances("ct202401", "2"), QStringLiteral("31=10"));

    // From equal to to changes nothing.
    ChooseAll(dialogs, QStringLiteral("04.02.24"), QStringLiteral("04.02.24"));
    frame->RunCommand(32901);
    EXPECT_EQ(Balances("ct202402", "1"), QStringLiteral("1=130,2=-60039,3=160,4=0"));
  }
  SetCalcWorkerProgram(QString());
}

namespace {
// Records what the rebuild shows; asks to stop once a number of persons began.
class RecordedProgress : public ICalcProgress {
public:
  explicit RecordedProgress(int stopAfter) : m_stopAfter(stopAfter) {}
  void Begin(const QString& person, const QString& period, int daysTotal) override
  {
    begun << QStringLiteral("%1 %2 %3").arg(person, period).arg(daysTotal);
  }
  void SetDaysDone(int daysDone) override { lastDone = daysDone; }
  void End() override { ++ended; }
  bool IsCancelled() const override { return begun.size() >= m_stopAfter; }

  QStringList begun;
  int lastDone = 0;
  int ended = 0;

private:
  int m_stopAfter;
};
} // namespace

TEST_F(RecalcCommandsTest, TheRebuildWritesEachPersonAtOnceShowsItsDaysAndStopsWhenCancelled)
{
  Exec("DELETE FROM ct202401");
  Exec("DELETE FROM ct202402");
  Exec("INSERT INTO ct202401 (CardNr, Datum, Saldo, DSaldo) SELECT '1', DATE_FORMAT('20240101' + INTERVAL seq DAY, "
       "'%Y%m%d'), 0, 1 FROM seq_0_to_30");
  Exec("INSERT INTO ct202402 (CardNr, Datum, Saldo, DSaldo) SELECT CardNr, CONCAT('202402', SUBSTR(Datum, 7)), 0, 1 "
       "FROM ct202401 WHERE Datum <= '20240129'");
  Exec("INSERT INTO ct202401 (CardNr, Datum, Saldo, DSaldo) VALUES ('2', '20240131', 0, 10)");
  const std::vector<PersonEntry> persons{{"1", "Berg"}, {"2", "Adler"}};

  RecordedProgress stopAfterFirst(1);
  const quint64 before = theDatabase.StatementCount();
  EXPECT_TRUE(RebuildBalances(persons, "20240101", "20240229", &stopAfterFirst));
  // Per person a read and a write per month, not two statements per day.
  EXPECT_LT(theDatabase.StatementCount() - before, 20u);
  EXPECT_EQ(stopAfterFirst.begun, QStringList{"Berg vom: 01.01.24 bis: 29.02.24 60"});
  EXPECT_EQ(stopAfterFirst.lastDone, 60);
  EXPECT_EQ(stopAfterFirst.ended, 1);
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(Saldo ORDER BY Datum) FROM ct202402 WHERE CardNr='1' AND Datum>'20240226'"),
            "57,58,59");
  EXPECT_EQ(Balances("ct202401", "2"), "31=0"); // not reached

  RecordedProgress all(3);
  EXPECT_TRUE(RebuildBalances(persons, "20240101", "20240229", &all));
  EXPECT_EQ(all.begun.size(), 2);
  EXPECT_EQ(Balances("ct202401", "2"), "31=10");
}

TEST_F(RecalcCommandsTest, MissingDateStopsTheCommandWithAMessage)
{
  Exec("DELETE FROM ct202401");
  Exec("INSERT INTO ct202401 (CardNr, Datum, Saldo, DSaldo) VALUES ('1', '20240130', 100, 5), ('1', '20240131', 0, 10)");
  const auto frame = MakeFrame();
  ModalScript dialogs;
  // The filter's own check of the dates is passed by: the command checks them again.
  dialogs.Expect<CFilterDlg>([](CFilterDlg& dlg) {
    static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_FILTER_PERSON_ALL))->click();
    dlg.EndDialog(IDOK);
  });
  MessageScript messages;
  messages.Expect(IDOK, QStringLiteral("Datumsfehler !!!"));
  frame->RunCommand(32901);
  EXPECT_EQ(Balances("ct202401", "1"), QStringLiteral("30=100,31=0"));
}

// A small company of three persons for the recalculating commands and the queue.
class CalcQueueTest : public RecalcCommandsTest {
protected:
  void SetUp() override
  {
    RecalcCommandsTest::SetUp();
    DropAllTables();
    WriteSyntheticCompany(3, "20231201", "20240131");
    CDbTable table;
    for (const char* name : {"Passgrp", "CalcTA"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("INSERT INTO passgrp (sgroup, Name, slimit, Department, Field1) VALUES (10, 'alle', 0, '', '0000000')");
    Exec("UPDATE persstam SET Disabled='F'");
    g_nCalcLockMode = 2;
    g_strCalcLockValue.clear();
    SetClockOverride([] { return QDateTime(QDate(2024, 1, 31), QTime(18, 0)); });
  }
  void TearDown() override
  {
    SetClockOverride({});
    g_bBackgroundMode = false;
    RecalcCommandsTest::TearDown();
  }

  // Whether the person has a day row of the date (YYYYMMDD).
  static bool HasDayRow(const char* person, const char* date)
  {
    CDbTable rows;
    const QString table = QStringLiteral("ct") + QString::fromLatin1(date).left(6);
    return rows.Open(table)
           && Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CardNr='%2' AND Datum='%3'")
                         .arg(table, QString::fromLatin1(person), QString::fromLatin1(date)))
                  == u"1";
  }
};

TEST_F(CalcQueueTest, QueuedRowsAreRecalculatedAndDeleted)
{
  Exec("INSERT INTO calcta (Persid, Date, todate) VALUES ('1', '20240110', NULL), ('2', '20240109', '20240111'), "
       "('3', '20240120', '20240115')");
  ProcessCalcQueue();
  EXPECT_TRUE(HasDayRow("1", "20240110"));
  EXPECT_TRUE(HasDayRow("2", "20240111"));
  // The engine runs up to today, so a To before Date is no refusal.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM calcta"), QStringLiteral("0"));
}

// A failed calculation (here: a master table missing) keeps its row for the
// next tick, and the journal says in words why; input the engine refuses is
// worked off.
TEST_F(CalcQueueTest, AFailedCalculationKeepsItsRowAndRefusedInputIsDropped)
{
  Exec("INSERT INTO calcta (Persid, Date, todate) VALUES ('1', '20240110', NULL), ('99', '20240110', NULL)");
  Exec("RENAME TABLE mcdef TO mcdef_away");
  QFile journal(JournalPath());
  const qint64 journalled = journal.size();
  ProcessCalcQueue();
  Exec("RENAME TABLE mcdef_away TO mcdef");
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  journal.seek(journalled);
  EXPECT_TRUE(journal.readAll().trimmed().endsWith(
      "Berechnung Personal-Nr. 1 fehlgeschlagen (Stammdaten nicht lesbar), bleibt vorgemerkt."));
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT(Persid, '/', Date)) FROM calcta"), QStringLiteral("1/20240110"));
  EXPECT_FALSE(HasDayRow("1", "20240110"));
  ProcessCalcQueue();
  EXPECT_TRUE(HasDayRow("1", "20240110"));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM calcta"), QStringLiteral("0"));
}

TEST_F(CalcQueueTest, TheTimeTaskTickWorksOffTheQueueInABackgroundMode)
{
  TermShell() = {};
  CQuorvalisApp app;  // binds the queue to the time-task tick
  g_bBackgroundMode = true;
  Exec("INSERT INTO calcta (Persid, Date, todate) VALUES ('2', '20240101', NULL), ('1', '20240110', '20240110')");
  TermProcessCalcQueue();
  EXPECT_TRUE(HasDayRow("2", "20231231"));
  EXPECT_TRUE(HasDayRow("2", "20240101"));
  EXPECT_TRUE(HasDayRow("1", "20240110"));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM calcta"), QStringLiteral("0"));
  TermShell() = {};
}

// The window stays alive while the engine works: a click on its Cancel is
// handled during the first person, and the run ends before the second.
TEST_F(CalcQueueTest, ARecalculationOfAllPersonsShowsProgressAndCancelsBetweenPersons)
{
  const auto frame = MakeFrame();
  ModalScript dialogs;
  ChooseAll(dialogs, QStringLiteral("01.01.24"), QStringLiteral("20.01.24"));
  QString shownPerson;
  int shownDays = 0;
  QTimer cancel;
  cancel.setInterval(0);
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* progress = qobject_cast<CCalcProgressDlg*>(window);
      if (!progress || !progress->isVisible())
        continue;
      shownPerson = progress->GetDlgItemText(IDC_CALC_NAME);
      shownDays = static_cast<QProgressBar*>(progress->GetDlgItem(IDC_CALC_PROGRESS))->value();
      static_cast<QAbstractButton*>(progress->GetDlgItem(IDCANCEL))->click();
      cancel.stop();
    }
  });
  cancel.start();
  frame->RunCommand(32820);
  EXPECT_FALSE(cancel.isActive());
  EXPECT_FALSE(shownPerson.isEmpty());
  EXPECT_GT(shownDays, 0);
  EXPECT_EQ(Scalar("SELECT COUNT(DISTINCT CardNr) FROM ct202401"), QStringLiteral("1"));
}

// With the program as worker the window hands several persons to worker
// processes: its bar counts the persons, not the days of one.
TEST_F(CalcQueueTest, ARecalculationOfSeveralPersonsRunsInWorkerProcesses)
{
  if (CalcWorkerCount(3) < 2)
    GTEST_SKIP() << "one core: the run stays in this process";
  SetCalcWorkerProgram(QStringLiteral(QUORVALIS_PROGRAM));
  const auto frame = MakeFrame();
  ModalScript dialogs;
  ChooseAll(dialogs, QStringLiteral("08.01.24"), QStringLiteral("09.01.24"));
  ShownBar bar;
  frame->RunCommand(32820);
  SetCalcWorkerProgram(QString());
  EXPECT_EQ(bar.maximum, 3);
  for (const char* person : {"1", "2", "3"})
    EXPECT_TRUE(HasDayRow(person, "20240131")) << person;
}

TEST_F(CalcQueueTest, RecalculationAndRebuildOfAccountsForTheChosenPersons)
{
  const auto frame = MakeFrame();
  ModalScript dialogs;
  ChooseAll(dialogs, QStringLiteral("08.01.24"), QStringLiteral("09.01.24"));
  frame->RunCommand(32820);
  for (const char* person : {"1", "2", "3"})
    for (const char* day : {"20240108", "20240109"})
      EXPECT_TRUE(HasDayRow(person, day)) << person << " " << day;

  // The rebuild of accounts leaves the balance columns as they are; the full run rewrites them.
  const QString period = QStringLiteral(" WHERE Datum IN ('20240108', '20240109')");
  Exec("UPDATE ct202401 SET Saldo=1111, Ist=2222, DSaldo=3333, Soll=4444" + period);
  ChooseAll(dialogs, QStringLiteral("08.01.24"), QStringLiteral("09.01.24"));
  frame->RunCommand(32826);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ct202401" + period + " AND Saldo=1111 AND Ist=2222 AND DSaldo=3333 AND Soll=4444"),
            QStringLiteral("6"));
  ChooseAll(dialogs, QStringLiteral("08.01.24"), QStringLiteral("09.01.24"));
  frame->RunCommand(32820);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ct202401" + period + " AND (Saldo=1111 OR Ist=2222)"), QStringLiteral("0"));
}

// The online mode of the type-16 terminals against the simulated control:
// each reported booking stored once and answered, repeats, unknown users,
// information keys and flagged events, the display timers, a booking that
// could not be stored taken from the log later, and the log-file import.

#include "terminals/NativeTermFixture.h"

#include "common/data/GeneralOptions.h"
#include "common/data/TableColumns.h"
#include "drivers/TermDispatch.h"
#include "drivers/TermZkDlg.h"
#include "platform/Profile.h"
#include "platform/SimZkem.h"
#include "platform/TerminalLibraries.h"
#include "support/MessageScript.h"
#include "terminals/TermShell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Texts in failures as they read, line ends shown.
void PrintTo(const QString& text, std::ostream* out)
{
  *out << '"' << qPrintable(QString(text).replace(QLatin1Char('\r'), QStringLiteral("\\r"))) << '"';
}

namespace {
const QString kNet = QStringLiteral("10.0.0.9:4370");

class TermZkOnlineTest : public NativeTermTest {
protected:
  void SetUp() override
  {
    NativeTermTest::SetUp();
    for (const char* table : {"McDef", "GeneralOptions", "bk200903"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    CSimZkem::Clear();
    ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("simulated"));
    Exec(QStringLiteral("INSERT INTO TermDef (Code, TermNr, Name, TermType, Telephon, port) VALUES"
                        " (6, '1', 'Eingang', 16, 'IP=10.0.0.9', 0)"));
    Exec(QStringLiteral("UPDATE TermDef SET userid = '0', cardnr = '1'"));
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr) VALUES ('Anna', 7, '123'), ('Bert', 8, '124')"));
    CDbTable mcDef;
    ASSERT_TRUE(OpenOrCreateTable(mcDef, QStringLiteral("McDef")));
    // States 10, 11 and 12 are the information keys 3, 4 and 5.
    Exec(QStringLiteral("INSERT INTO McDef (Code, Name, `Function`, AbsCalc) VALUES (3, 'Info', 3, 0),"
                        " (4, 'Tag', 3, 1), (5, 'Anwesend', 3, 2)"));
    CSimZkemDevice device;
    device.connection = kNet;
    CSimZkem::Install(device);
  }
  void TearDown() override
  {
    CSimZkem::Clear();
    TermShell() = {};
    NativeTermTest::TearDown();
  }

  std::unique_ptr<CTermZkDlg> Online()
  {
    auto driver = std::make_unique<CTermZkDlg>();
    driver->SetClock(clock);
    driver->m_bOnline = true;
    driver->StartOnline(QStringLiteral("6"));
    return driver;
  }
  static CZkemLogRecord Booking(const QString& user, int state, int hour, int minute, int second = 0)
  {
    CZkemLogRecord record;
    record.userText = user;
    record.state = state;
    record.detail = 1;
    record.year = 2024;
    record.month = 3;
    record.day = 5;
    record.hour = hour;
    record.minute = minute;
    record.second = second;
    return record;
  }
  // Injects the booking and lets the control deliver it.
  static void Event(const CZkemLogRecord& record, int flag = 0)
  {
    CSimZkem::InjectBooking(kNet, 1, record, flag);
    QCoreApplication::processEvents();
  }
  static QString Rows(const QString& table)
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', Time, Sec, TRIM(PersId), Mc, GtTn) ORDER BY rec_num "
                                 "SEPARATOR ' ') FROM ")
                  + table);
  }
  static QStringList Texts() { return CSimZkem::Device(kNet, 1).texts; }
  // Waits (in real time) until the terminal shows a text with ShowText.
  static QString WaitForShownText()
  {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      const QStringList shown = Texts().filter(QStringLiteral("ShowText:"));
      if (!shown.isEmpty())
        return shown.last().mid(9);
    }
    return QString();
  }
};
} // namespace

TEST_F(TermZkOnlineTest, EachReportedBookingIsStoredOnceRecalculatedAndAnswered)
{
  // What the terminal held before going online is stored by the start.
  CSimZkem::Edit(kNet, 1, [](CSimZkemDevice& device) { device.records = {Booking("124", 1, 7, 30)}; });
  const auto driver = Online();
  EXPECT_EQ(CSimZkem::Calls().filter(QStringLiteral("EnableEvents")), QStringList{"EnableEvents 1,65535"});
  EXPECT_EQ(Rows("bk202403"), QStringLiteral("450/0/8/0/6"));

  engine.calls.clear();
  Event(Booking("123", 8, 10, 0, 5));
  EXPECT_EQ(Rows("bk202403"), QStringLiteral("450/0/8/0/6 600/5/7/1/1"));
  // The queue is worked off whole: Bert's read booking too.
  ASSERT_EQ(engine.calls.size(), 2u);
  EXPECT_EQ(engine.calls[1].person, QStringLiteral("7"));
  // Without "MsgDelay" the answer is the user's message, numbered by the user.
  const QStringList texts = Texts();
  ASSERT_EQ(texts.size(), 3) << qPrintable(texts.join(QLatin1Char('|')));
  EXPECT_EQ(texts[0], QStringLiteral("ShowShortText:") + QStringLiteral("  Einen Moment\n bitte!").leftJustified(56));
  EXPECT_EQ(texts[1], QStringLiteral("Message 123:") + QString(21, QLatin1Char(' '))
                        + QStringLiteral("05.03. 10:00:00\rAnna\r\rZeit: 10:00    Kommen\r"
                                         "Saldo  : +  0:00    \rVortag  : +  0:00    \r"));
  EXPECT_EQ(texts[2], QStringLiteral("Link 123:123"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM calcta")), QStringLiteral("0"));

  // The same event again waits a second and is kept out as a repeat.
  const QDateTime before = clock.Now();
  Event(Booking("123", 8, 10, 0, 5));
  EXPECT_EQ(before.secsTo(clock.Now()), 1);
  EXPECT_EQ(Rows("bk202403"), QStringLiteral("450/0/8/0/6 600/5/7/1/1"));

  // Nobody's user number: Badbooks, no answer; an information key and a
  // flagged event store nothing.
  CSimZkem::Edit(kNet, 1, [](CSimZkemDevice& device) { device.texts.clear(); });
  Event(Booking("999", 1, 10, 5));
  EXPECT_EQ(Rows("Badbooks"), QStringLiteral("605/0/999/0/1"));
  Event(Booking("123", 10, 10, 6));
  Event(Booking("123", 1, 10, 7), 1);
  EXPECT_EQ(Rows("bk202403"), QStringLiteral("450/0/8/0/6 600/5/7/1/1"));
  EXPECT_EQ(Texts().filter(QStringLiteral("Message")).size(), 1);
  EXPECT_TRUE(Texts().filter(QStringLiteral("Message"))[0].contains(QStringLiteral("Letzte Buchung: 10:00    Kommen")));

  // Not online: events are ignored.
  driver->m_bOnline = false;
  Event(Booking("123", 1, 11, 0));
  EXPECT_EQ(Rows("bk202403"), QStringLiteral("450/0/8/0/6 600/5/7/1/1"));
}

TEST_F(TermZkOnlineTest, WithADelayTheDisplayShowsTheTextOfItsTimer)
{
  WriteGeneralOption(QStringLiteral("MsgDelay"), QStringLiteral("30"));
  const auto driver = Online();
  Event(Booking("123", 1, 8, 0));
  EXPECT_EQ(WaitForShownText(), QStringLiteral("Anna\r\rZeit: 08:00    Kommen\rSaldo  : +  0:00    \r"
                                               "Vortag  : +  0:00    \r"));
  EXPECT_TRUE(Texts().filter(QStringLiteral("Message")).isEmpty());

  // The day's bookings, two a line, padded to the display's width.
  CSimZkem::Edit(kNet, 1, [](CSimZkemDevice& device) { device.texts.clear(); });
  Event(Booking("123", 1, 9, 0));
  Event(Booking("123", 1, 9, 30));
  WaitForShownText();
  CSimZkem::Edit(kNet, 1, [](CSimZkemDevice& device) { device.texts.clear(); });
  Event(Booking("123", 11, 9, 31));
  EXPECT_EQ(WaitForShownText(), QStringLiteral(" Kommen | Gehen").leftJustified(36)
                                  + QStringLiteral("_______ |_______").leftJustified(36)
                                  + QStringLiteral("08:00   |09:00   ").leftJustified(36) + QStringLiteral("09:30   |"));
}

TEST_F(TermZkOnlineTest, SevenPersonsPresentFillTheListWhichThenEndsWithDots)
{
  const QStringList names{"Carl", "Dora", "Emil", "Fritz", "Gina", "Hans", "Ida"};
  for (int i = 0; i < names.size(); ++i)
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr) VALUES ('%1', %2, '%3')")
           .arg(names[i])
           .arg(20 + i)
           .arg(200 + i));
  const auto driver = Online();
  for (int i = 0; i < names.size(); ++i)
    Event(Booking(QString::number(200 + i), 1, 7, i));
  // Bert booked twice: not present.
  Event(Booking("124", 1, 7, 30));
  Event(Booking("124", 1, 12, 0));
  CSimZkem::Edit(kNet, 1, [](CSimZkemDevice& device) { device.texts.clear(); });
  Event(Booking("123", 12, 12, 1));
  const QStringList messages = Texts().filter(QStringLiteral("Message 123:"));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].endsWith(QStringLiteral("\r>8 Mitarbeiter anwesend:\rCarl\rDora\rEmil\rFritz\rGina\rHans\rIda\r...\r")))
    << qPrintable(messages[0]);
}

TEST_F(TermZkOnlineTest, ABookingThatCouldNotBeStoredIsTakenFromTheLogWhenTheLinkResumes)
{
  // A month table without its booking columns refuses every row.
  Exec(QStringLiteral("CREATE TABLE bk202403 (rec_num INT AUTO_INCREMENT PRIMARY KEY, `Date` CHAR(8), PersId CHAR(9))"));
  const auto driver = Online();
  Event(Booking("123", 1, 8, 0));
  EXPECT_TRUE(driver->m_bStoreFailed);
  EXPECT_NE(Journal().indexOf("Eingang: Buchung konnte nicht gespeichert werden, sie bleibt im Terminal."), -1);
  Exec(QStringLiteral("DROP TABLE bk202403"));
  EXPECT_EQ(driver->ResumeOnline(), 1);
  EXPECT_FALSE(driver->m_bStoreFailed);
  EXPECT_EQ(Rows("bk202403"), QStringLiteral("480/0/7/0/6"));
  EXPECT_TRUE(CSimZkem::Device(kNet, 1).records.empty());
  EXPECT_EQ(CSimZkem::Calls().filter(QStringLiteral("EnableEvents")).last(), QStringLiteral("EnableEvents 1,65353"));
}

TEST_F(TermZkOnlineTest, ALogFileIsImportedRenamedAndItsShortLinesJournalled)
{
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr) VALUES ('Lena', 17, '17')"));
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("att.log"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("17\t2009-03-05 07:58:30\tx\t8\r\n"
             "17\t2009-03-05\r\n"
             "18\t2009-03-05 16:01:00\tx\t1\n");
  file.close();
  CTermZkDlg driver;
  driver.SetClock(clock);
  {
    MessageScript boxes;
    boxes.Expect(IDOK, QStringLiteral("Daten wurden übernommen!"));
    driver.ImportLogFile(path);
  }
  EXPECT_EQ(Rows("bk200903"), QStringLiteral("478/30/17/1/0"));
  EXPECT_EQ(Rows("Badbooks"), QStringLiteral("961/0/18/0/0"));
  EXPECT_NE(Journal().indexOf("2009-03-05"), -1);
  // Year, day, month: 5 March 2024 at 10:00.
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(QFile::exists(path + QStringLiteral(".20240503.100000.qv")));
  ASSERT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(engine.calls[0].person, QStringLiteral("17"));
}

TEST_F(TermZkOnlineTest, MessageListsGiveEachPersonOfTheTerminalsGroupsTheLinesOfItsMessageGroup)
{
  for (const char* table : {"MsgParam", "ct202403"})
    Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
  for (const char* table : {"MsgParam", "TermGroup", "ct202403"}) {
    CDbTable created;
    ASSERT_TRUE(OpenOrCreateTable(created, QString::fromLatin1(table))) << table;
  }
  Exec(QStringLiteral("DELETE FROM TermGroup"));
  Exec(QStringLiteral("INSERT INTO TermGroup (Code, Name, Terminals1) VALUES (4, 'Eingang', '6\t0'), (5, 'Lager', '7\t0')"));
  // Lines: the name, nothing, the balance (blank mask), an unknown type.
  Exec(QStringLiteral("INSERT INTO MsgParam (Code, Name, Field1, Line1, Field2, Line2, Field3, Line3, Field4, Line4) VALUES"
                      " (1, 'Standard', 5, '', 0, '', 9, '', 77, 'x')"));
  Exec(QStringLiteral("DELETE FROM PersStam"));
  // Bert's Pass is too short for a group; Carl's terminal group holds this
  // terminal, Dora's does not; Emil has no user number.
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Pass, Free6) VALUES"
                      " ('Änne', 7, '123', 'abcdef001', 0), ('Bert', 8, '124', 'abcdef', 0),"
                      " ('Carl', 9, '125', 'abcdef001', 4), ('Dora', 10, '126', 'abcdef001', 5),"
                      " ('Emil', 11, '', 'abcdef001', 0)"));
  // Änne's day before ended with an odd number of bookings.
  Exec(QStringLiteral("INSERT INTO ct202403 (cardnr, datum, hard15) VALUES (7, '20240304', 3), (9, '20240304', 2)"));

  const auto run = [this] {
    CSimZkem::Edit(kNet, 1, [](CSimZkemDevice& device) { device.texts.clear(); });
    RecordingCommLink link;
    return RunTermOperation(TF_SEND_RESULTS, {&link, QStringLiteral("6"), 16, nullptr, false});
  };
  EXPECT_EQ(run(), 1);
  const QString balance = QStringLiteral("+  0:00");
  // Sixteen characters a line; Bert's blank text uses up number 2.
  EXPECT_EQ(Texts(), (QStringList{QStringLiteral("Message 1:") + QStringLiteral("Aenne").leftJustified(32) + balance,
                                  QStringLiteral("Link 123:1"),
                                  QStringLiteral("Message 3:") + QStringLiteral("Carl").leftJustified(32) + balance,
                                  QStringLiteral("Link 125:3")}));

  CSimZkem::Edit(kNet, 1, [](CSimZkemDevice& device) { device.extended = true; });
  EXPECT_EQ(run(), 1);
  const QStringList texts = Texts();
  ASSERT_EQ(texts.size(), 4);
  EXPECT_EQ(texts[0], QStringLiteral("Message 1:") + QStringLiteral("Aenne").leftJustified(78)
                        + balance.leftJustified(78) + QStringLiteral("!!! Fehlende Buchung am Vortag  !!!"));
  EXPECT_EQ(texts[2], QStringLiteral("Message 3:") + QStringLiteral("Carl").leftJustified(78) + balance);
  EXPECT_EQ(texts[3], QStringLiteral("Link 125:3"));

  // Without message groups nothing is sent and the terminal keeps its messages.
  Exec(QStringLiteral("DROP TABLE MsgParam"));
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(Texts().isEmpty());
  EXPECT_EQ(CSimZkem::Calls().filter(QStringLiteral("ClearMessages")).size(), 2);
}

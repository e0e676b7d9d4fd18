// The type-15 terminal against the text simulator over TCP and a pty: a
// read from a time task, the empty reply, replies cut anywhere, silence, a
// count the records do not fill, undecodable fields, the clock commands, the
// results of a time task, the notices and the import of a record file.

#include "TextTermFixture.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "drivers/TermDispatch.h"
#include "drivers/TermParenCmd.h"
#include "drivers/TimeTaskStore.h"
#include "platform/Journal.h"
#include "common/format/MinutesFormat.h"
#include "support/MessageScript.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
using Fault = CTextTermSim::Fault;
using Protocol = CTextTermSim::Protocol;

// Runs the type 15 driver against the text simulator, either directly through Run or by way of
// RunTaskOperation as a time task does.
class ParenCmdTest : public TextTermTest {
protected:
  void SetUp() override
  {
    TextTermTest::SetUp();
    // The cards are the two digits a record carries. Free6 matters for the notices of terminal 5:
    // Anna with '0' and Bernd with '5' get one, Carla with '9' does not.
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Time1, Free6) VALUES ('Anna', 7, '23', 1, '0'),"
                        " ('Bernd', 8, '24', 1, '5'), ('Carla', 9, '25', 1, '9')"));
  }

  // Operation is deduced as a pointer to a member of CTermParenCmd, so any of its operations that
  // take the terminal's code can be run. The code is 5, as in the time task tests.
  template <class Operation>
  int Run(Operation operation)
  {
    CTermParenCmd term;
    term.SetClock(clock);
    QString code = QStringLiteral("5");
    const int result = (term.*operation)(code);
    text->Settle();
    return result;
  }

  // Needed between the rounds of a loop, where each round expects only its own bookings and
  // recalculations.
  void ResetTables()
  {
    for (const char* table : {"bk202403", "Badbooks", "calcta"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    engine.calls.clear();
  }

  // Field("23", "0800", '0') gives "23,240305,080000,00": card, date, time with seconds, and a
  // status whose second digit is the argument.
  static QByteArray Field(const char* card, const char* hhmm, char status = '1')
  {
    return CTextTermSim::ParenField(card, "240305", hhmm, status);
  }
};
} // namespace

TEST_F(ParenCmdTest, ATimeTaskReadsEveryRecordAndSendsItsCommandsWithTheirLineEnds)
{
  for (const Line line : {Line::Tcp, Line::Pty}) {
    SCOPED_TRACE(line == Line::Tcp ? "tcp" : "pty");
    ResetTables();
    ServeText(Protocol::Paren, line, 15);
    // Ten records: more than one buffer of 255 bytes.
    for (int i = 0; i < 8; ++i)
      text->AddRecord(Field("23", QByteArray::number(800 + i).rightJustified(4, '0'), char('0' + i % 3)));
    text->AddRecord(Field("05", "1200"));
    text->AddRecord(Field("24", "1300", '9'));
    const std::optional<int> result = RunTaskOperation(TT_READ_BOOKINGS, CTermRun{nullptr, QStringLiteral("5"), 15});
    text->Settle();
    EXPECT_EQ(result, 1);
    // The line ends differ from command to command and are part of what is checked: sysinfo ends
    // in \n alone here but in \r\n when the clock is sent, and commclose has none.
    EXPECT_EQ(text->Commands(), (std::vector<QByteArray>{"(10000,sysinfo )\n", "(10000,kqnewdata)\r\n", "(commclose)"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(Time, ':', Mc) ORDER BY rec_num) FROM bk202403 WHERE "
                                    "PersId = 7")),
              "480:0,481:0,482:1,483:0,484:0,485:1,486:0,487:0");
    EXPECT_EQ(Bookings(QStringLiteral("Badbooks")), "31/20240305/720/0/5/0/5/0");
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CONCAT(Time, ':', Mc) FROM bk202403 WHERE PersId = 8")), "780:8");
    // Card 05 belongs to nobody; its booking went to Badbooks and causes no recalculation.
    EXPECT_EQ(engine.calls,
              (std::vector<CalcCall>{{"20240304", "20240305", "7"}, {"20240304", "20240305", "8"}}));
  }
  QFile dataJournal(LogFolder() + QStringLiteral("/db202403.txt"));
  ASSERT_TRUE(dataJournal.open(QIODevice::ReadOnly));
  EXPECT_TRUE(dataJournal.readAll().startsWith("(10000,kqdatan,00010)\r\n(kqdata,23,240305,080000,00)\n"));
}

TEST_F(ParenCmdTest, AReplyOf43BytesMeansNoRecords)
{
  ServeText(Protocol::Paren, Line::Tcp, 15);
  EXPECT_EQ(Run(&CTermParenCmd::ReadBookings), 100);
  EXPECT_EQ(text->Replies().back().size(), 43);
  // Rows gives -1 for a table that does not exist: without records the month's table is not even
  // created.
  EXPECT_EQ(Rows(QStringLiteral("bk202403")), -1);
}

TEST_F(ParenCmdTest, AReplyCutAnywhereGoesOnWithTheRecordThatWasCut)
{
  // The header takes 23 bytes and each record 29, "(kqdata," with 8, the field with 19, then ")"
  // and a line feed. So 23 + 29 + 27 cuts the second record right after its complete field, before
  // the closing bracket.
  struct Case {
    Line line;
    int cutAt;
  } cases[] = {
    {Line::Tcp, 10},               // in the header
    {Line::Tcp, 23 + 28},          // only the last character of the first record missing
    {Line::Tcp, 23 + 29 + 10},     // inside the booking field of the second
    {Line::Tcp, 23 + 3 * 29},      // between two records
    {Line::Pty, 23 + 29 + 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cutAt);
    ResetTables();
    ServeText(Protocol::Paren, c.line, 15);
    for (const char* hhmm : {"0700", "0800", "0900", "1000"})
      text->AddRecord(Field("23", hhmm));
    // Faults apply to the commands in turn, so the first one lets sysinfo through and the cut
    // meets the reply with the records.
    text->Script(Fault::Pass); // sysinfo
    text->cutAt = c.cutAt;
    text->Script(Fault::CutReply);
    EXPECT_EQ(Run(&CTermParenCmd::ReadBookings), 1);
    // Four times in order show that the cut record was neither lost nor stored twice.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(Time ORDER BY rec_num) FROM bk202403")), "420,480,540,600");
  }
}

TEST_F(ParenCmdTest, SilenceOrMissingRecordsFailTheReadAndKeepWhatWasStored)
{
  ServeText(Protocol::Paren, Line::Tcp, 15);
  // sysinfo is answered and the request for the records is not, so nothing arrives that could be
  // stored.
  text->Script(Fault::Pass);
  text->Script(Fault::Silence);
  text->AddRecord(Field("23", "0700"));
  EXPECT_EQ(Run(&CTermParenCmd::ReadBookings), 0);
  EXPECT_EQ(Rows(QStringLiteral("bk202403")), -1);
  EXPECT_TRUE(Journal().contains("Kommunikationsfehler Terminal 1.")) << Journal().toStdString();

  // The header counts three records; two come.
  ServeText(Protocol::Paren, Line::Tcp, 15);
  text->AddRecord(Field("23", "0700"));
  text->AddRecord(Field("24", "0800"));
  // An empty raw record counts in the header but adds no record to the reply.
  text->AddRawRecord(QByteArray());
  EXPECT_EQ(Run(&CTermParenCmd::ReadBookings), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(Time ORDER BY rec_num) FROM bk202403")), "420,480");
  // A failed read still recalculates the persons whose bookings it stored.
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240304", "20240305", "7"}, {"20240304", "20240305", "8"}}));
}

// The terminal gave its records away with the reply: one that cannot be
// stored is journalled, the others are stored, and the read fails.
TEST_F(ParenCmdTest, ARecordThatCannotBeStoredIsJournalledAndTheRestStored)
{
  // A booking table that takes no booking row.
  Exec(QStringLiteral("CREATE TABLE bk202403 (rec_num INT AUTO_INCREMENT PRIMARY KEY)"));
  ServeText(Protocol::Paren, Line::Tcp, 15);
  // The cards 05 and 06 belong to nobody and go to Badbooks, which works. Standing before and
  // after the record that fails, they show that the loop goes on past it.
  text->AddRecord(Field("05", "0700"));
  text->AddRecord(Field("23", "0800"));
  text->AddRecord(Field("06", "0900"));
  EXPECT_EQ(Run(&CTermParenCmd::ReadBookings), 0);
  EXPECT_EQ(Bookings(QStringLiteral("Badbooks")), "31/20240305/420/0/5/0/5/0 31/20240305/540/0/6/0/5/0");
  EXPECT_EQ(Rows(QStringLiteral("bk202403")), 0);
  EXPECT_EQ(Journal().count("Datensatz konnte nicht gespeichert werden: "), 1) << Journal().toStdString();
  EXPECT_TRUE(Journal().contains("Datensatz konnte nicht gespeichert werden: " + Field("23", "0800")))
    << Journal().toStdString();
}

TEST_F(ParenCmdTest, FieldsThatCannotBeDecodedAreJournalledNotStored)
{
  // Each entry breaks one rule of the form "23,240305,080000,01". The first keeps the length of 19
  // but is shifted by its longer card.
  const char* bad[] = {
    "123,240305,080000,1", // a card of three: the status digit falls outside the field
    "23,240230,080000,01", // no such day
    "23,240305,250000,01", // no such hour
    "23,240305,086000,01", // no such minute
    "23,240305,080000,0x", // no status digit
    "23;240305;080000;01", // no comma
    "2',240305,080000,01", // a quote in the card
  };
  ServeText(Protocol::Paren, Line::Pty, 15);
  for (const char* field : bad)
    text->AddRecord(field);
  text->AddRecord(Field("23", "0900"));
  // Unlike a record that cannot be stored, one that cannot be decoded does not fail the read.
  EXPECT_EQ(Run(&CTermParenCmd::ReadBookings), 1);
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "31/20240305/540/0/7/0/5/0");
  EXPECT_EQ(Journal().count("Fehlerhafter Datensatz nicht gespeichert"), int(std::size(bad)));
  // The decoder is also asked directly, so that a refusal is tied to the single field and not just
  // to the number of journal lines.
  for (const char* field : bad)
    EXPECT_FALSE(CTermParenCmd::DecodeField(QString::fromLatin1(field))) << field;
}

TEST_F(ParenCmdTest, TheClockGoesAsNumbersWithoutLeadingZerosAndEachSilenceIsJournalled)
{
  clock.Set(QDateTime(QDate(2024, 1, 5), QTime(8, 15, 9)));
  ServeText(Protocol::Paren, Line::Tcp, 15);
  EXPECT_EQ(Run(&CTermParenCmd::SendTime), 1);
  EXPECT_EQ(text->Commands(), (std::vector<QByteArray>{"(10000,sysinfo )\r\n", "(1,setdate,24,1,5)\r\n",
                                                       "(1,settime,8,15,9)\r\n", "(commclose)"}));
  ServeText(Protocol::Paren, Line::Pty, 15);
  // sysinfo is answered and setdate is not. The time is sent all the same, and the operation still
  // reports 0, with one journal line for the one silence.
  text->Script(Fault::Pass);
  text->Script(Fault::Silence);
  EXPECT_EQ(Run(&CTermParenCmd::SendTime), 0);
  EXPECT_EQ(text->CommandsStartingWith("(1,settime").size(), 1u);
  EXPECT_EQ(Journal().count("Kommunikationsfehler Terminal 1."), 1);
}

TEST_F(ParenCmdTest, ResultsOfATimeTaskGoToTheListDriverWhichHasNoLineForThisTypeAndJournalsIt)
{
  Exec(QStringLiteral("DROP TABLE IF EXISTS MsgParam"));
  CDbTable messages;
  ASSERT_TRUE(OpenOrCreateTable(messages, QStringLiteral("MsgParam")));
  Exec(QStringLiteral("INSERT INTO MsgParam (Code, Field1) VALUES (1, 5)"));
  Exec(QStringLiteral("UPDATE PersStam SET Pass = 'xxxxxx001' WHERE FileNr = 7"));
  ServeText(Protocol::Paren, Line::Tcp, 15);
  EXPECT_EQ(RunTaskOperation(TT_SEND_RESULTS, CTermRun{nullptr, QStringLiteral("5"), 15}), 0);
  text->Settle();
  // The run fails before anything is sent, so the terminal does not even hear sysinfo.
  EXPECT_TRUE(text->Commands().empty());
  EXPECT_TRUE(Journal().contains("Sende Listen.")) << Journal().toStdString();
  EXPECT_TRUE(Journal().contains("Initialisierung fehlgeschlagen !")) << Journal().toStdString();
  Exec(QStringLiteral("DROP TABLE MsgParam"));
}

TEST_F(ParenCmdTest, NoticesCarryTheBalanceOfThePersonsOfTheTerminal)
{
  // The name is rewritten and then cut to 16 characters: umlauts become two letters, and the
  // comma, which separates the fields of the command, becomes a full stop. The Ä turns into "Ae",
  // of which only the "A" still fits.
  EXPECT_EQ(CTermParenCmd::NoticeText(23, QStringLiteral("240305"), QStringLiteral("Müller, Jörg-Ähm"), 0),
            QStringLiteral("23,240305,Mueller. Joerg-ASaldo: ") + FormatSignedMinutes(0));
  engine.balances["8"] = 125;
  ServeText(Protocol::Paren, Line::Tcp, 15);
  EXPECT_EQ(Run(&CTermParenCmd::SendNotices), 1);
  const std::vector<QByteArray> notices = text->CommandsStartingWith("(10000,addnotice,");
  ASSERT_EQ(notices.size(), 2u); // Carla's Free6 names another terminal
  // A shorter name is filled up to the same 16 characters, so "Saldo: " starts at the same place
  // in each notice.
  EXPECT_TRUE(notices[1].startsWith("(10000,addnotice,24,240305,Bernd           Saldo: ")) << notices[1].toStdString();
  EXPECT_TRUE(notices[1].endsWith(")\r\n"));
  EXPECT_EQ(text->CommandsStartingWith("(10000,delnotice)"), (std::vector<QByteArray>{"(10000,delnotice)\r"}));
}

TEST_F(ParenCmdTest, ARecordFileIsStoredRecalculatedAndRenamed)
{
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("kq.txt"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file has the form of a terminal's reply: a header with the count, the records, and a
  // closing line that is no record.
  file.write("(10000,kqdatan,00002)\r\n(kqdata," + Field("23", "0700") + ")\r\n(kqdata," + Field("07", "0800")
             + ")\r\n(10000,kqnewdata,ok)\r\n");
  file.close();
  MessageScript script;
  // The script answers the file dialog with this path first and then the closing message, in the
  // order the import shows them.
  script.ExpectFile(path);
  script.Expect(IDOK, QStringLiteral("Daten wurden übernommen!"));
  CTermParenCmd term;
  term.SetClock(clock);
  EXPECT_EQ(term.ImportRecordFile(), 1);
  EXPECT_TRUE(QFile::exists(path + QStringLiteral("qv")));
  // The seventh value is 0, where a read from terminal 5 gives 5.
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")), "31/20240305/420/0/7/0/0/0");
  // The 7 here is the unknown card 07, not Anna's FileNr, so only the booking of card 23 leads to
  // a recalculation.
  EXPECT_EQ(Bookings(QStringLiteral("Badbooks")), "31/20240305/480/0/7/0/0/0");
  EXPECT_EQ(engine.calls, (std::vector<CalcCall>{{"20240304", "20240305", "7"}}));
}

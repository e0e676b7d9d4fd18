// The booking-server driver against the test server: the rows of MSG, their
// texts, and the notice to a listener on loopback, or the journal line when
// nobody listens.

#include "NoticeListener.h"
#include "terminals/TermFakes.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/MinutesFormat.h"
#include "drivers/TermBookServer.h"
#include "platform/Journal.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Builds small person and terminal tables in the test database, lets the driver send a terminal's
// messages, and then reads what it left in MSG, in the journal and at a listener on loopback.
// SetUp drops MSG without creating it, so a test's first Send starts without that table. Send
// gives 1 once the list is stored, even if nobody listens, and 0 when the persons cannot be read
// or the list cannot be stored. A listener counts only the sends made after it was set up, so
// tests that need an earlier list send that one first.
const QString kNoListenerLine =
  QStringLiteral("Keine Verbindung zum Buchungsserver beim Senden der Nachrichten für Terminal 37.\n");

struct MsgRow {
  QString persId, msg1, node, ta;
  bool operator==(const MsgRow&) const = default;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of MsgRow;
// without it a failed comparison would print raw bytes.
void PrintTo(const MsgRow& row, std::ostream* out)
{
  *out << '{' << row.persId.toStdString() << " | " << row.msg1.toStdString() << "| " << row.node.toStdString() << " | "
       << row.ta.toStdString() << '}';
}

class BookServerTest : public DbTest {
protected:
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(config.path()), 1);
    for (const char* table : {"TermDef", "PersStam", "Departm", "MSG"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    for (const char* table : {"TermDef", "PersStam", "Departm"}) {
      // A failed assertion here ends SetUp, and gtest then skips the test body.
      CDbTable created;
      ASSERT_TRUE(OpenOrCreateTable(created, QString::fromLatin1(table))) << table;
    }
    // Send takes the Code, while MSG.Node gets the TermNr: Send("7") writes node "37".
    Exec(QStringLiteral("INSERT INTO TermDef (Code, TermNr, Name, TermType) VALUES (7, '37', 'Server A', 7),"
                        " (8, '38', 'Server B', 7)"));
    // PersStam.Time1 picks the group by its Code, and only a group with Flex 1 gets a balance in
    // its text.
    Exec(QStringLiteral("INSERT INTO Departm (Code, Name, Flex) VALUES (1, 'Gleitzeit', 1), (2, 'Fest', 0)"));
  }
  void TearDown() override { unsetenv("QUORVALIS_CONFIG_DIR"); }

  static void AddAnna()
  {
    Exec(QStringLiteral("INSERT INTO PersStam (FileNr, Name, CardNr, Time1) VALUES (10, 'Anna', '815', 2)"));
  }
  static int Send(const QString& terminalCode)
  {
    CTermBookServer driver;
    QString code = terminalCode;
    return driver.SendResults(code);
  }
  // Rows come in the order they were written. A query that fails, for instance because MSG is
  // missing, gives an empty vector just as an empty table does.
  static std::vector<MsgRow> Rows()
  {
    CDbTable table;
    std::vector<MsgRow> rows;
    if (table.Query(QStringLiteral("SELECT PERSID, MSG1, Node, TA FROM MSG ORDER BY rec_num"), false))
      for (bool more = table.First(); more; more = table.Next())
        rows.push_back({table.GetFieldValue(0), table.GetFieldValue(1), table.GetFieldValue(2), table.GetFieldValue(3)});
    return rows;
  }
  // Read as Latin-1, because the lines searched for contain umlauts; a journal that does not exist
  // yet counts as 0.
  static int JournalCount(const QString& line)
  {
    QFile file(JournalPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).count(line) : 0;
  }

  QTemporaryDir config;
  RecordingCalc engine;
};
} // namespace

TEST_F(BookServerTest, EveryPersonGetsNameBlanksAndTheBalanceOfAFlexitimeGroup)
{
  // Anna is inserted second but expected first, so the order of insertion must not decide the
  // order of the messages.
  Exec(QStringLiteral("INSERT INTO PersStam (FileNr, Name, CardNr, Time1) VALUES"
                      " (20, 'Berta Beispiel-Langname-Ueberlang', '4711', 2), (10, 'Anna Flex', '815', 1),"
                      " (30, 'Carl Ohnegruppe', '99', 9)"));
  // The key is the FileNr as text, not the card number.
  engine.balances[QStringLiteral("10")] = 125;
  NoticeListener server(LocalPort::BookingServer);

  EXPECT_EQ(Send(QStringLiteral("7")), 1);

  const QString blanks(20, QLatin1Char(' '));
  // Names are cut to 20 characters and followed by 20 blanks, whatever their length. Berta's group
  // 2 has no flexitime and Carl's group 9 does not exist, so neither gets a balance.
  EXPECT_EQ(Rows(), (std::vector<MsgRow>{
                      {"815", "Anna Flex" + blanks + "Saldo :" + FormatSignedMinutes(125), "37", "T"},
                      {"4711", "Berta Beispiel-Langn" + blanks, "37", "T"},
                      {"99", "Carl Ohnegruppe" + blanks, "37", "T"},
                    }));
  // The expected row is built with the same function, so this literal pins the format itself: 125
  // minutes are 2 hours and 5 minutes.
  EXPECT_EQ(FormatSignedMinutes(125), "+  2:05");
  EXPECT_EQ(server.Notices(), 1);
}

TEST_F(BookServerTest, ASecondTerminalReplacesTheRowsOfTheFirstAndNotifiesAgain)
{
  AddAnna();
  NoticeListener server(LocalPort::BookingServer);

  EXPECT_EQ(Send(QStringLiteral("7")), 1);
  EXPECT_EQ(Send(QStringLiteral("8")), 1);

  const std::vector<MsgRow> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].node, "38");
  EXPECT_EQ(server.Notices(), 2);
}

TEST_F(BookServerTest, WithoutAListenerTheRowsStayAndOneJournalLineSaysSo)
{
  AddAnna();
  NoticeListener::SetClosedPort(LocalPort::BookingServer);
  // Only the difference counts, so lines already in the journal do not disturb the check.
  const int before = JournalCount(kNoListenerLine);

  EXPECT_EQ(Send(QStringLiteral("7")), 1);

  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_EQ(JournalCount(kNoListenerLine), before + 1);
}

TEST_F(BookServerTest, AnUnknownTerminalWritesRowsWithAnEmptyNode)
{
  AddAnna();
  NoticeListener server(LocalPort::BookingServer);

  EXPECT_EQ(Send(QStringLiteral("99")), 1);

  const std::vector<MsgRow> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].node, "");
  EXPECT_EQ(server.Notices(), 1);
}

TEST_F(BookServerTest, AnEmptyPersonTableStillEmptiesTheMessagesAndNotifies)
{
  AddAnna();
  ASSERT_EQ(Send(QStringLiteral("7")), 1);
  Exec(QStringLiteral("DELETE FROM PersStam"));
  NoticeListener server(LocalPort::BookingServer);

  EXPECT_EQ(Send(QStringLiteral("8")), 1);

  // MSG held Anna's row from the first send, so an empty result shows that the old list was
  // deleted.
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(server.Notices(), 1);
}

TEST_F(BookServerTest, WithoutAPersonTableNothingIsDeletedOrSent)
{
  AddAnna();
  ASSERT_EQ(Send(QStringLiteral("7")), 1);
  // A missing table makes reading the persons fail, unlike an empty one, and that has to happen
  // before the old messages are touched.
  Exec(QStringLiteral("DROP TABLE PersStam"));
  NoticeListener server(LocalPort::BookingServer);

  EXPECT_EQ(Send(QStringLiteral("8")), 0);

  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_EQ(server.Notices(), 0);
}

TEST_F(BookServerTest, AListThatCannotBeStoredWholeLeavesTheOldOneAndIsNotSent)
{
  AddAnna();
  ASSERT_EQ(Send(QStringLiteral("7")), 1);
  Exec(QStringLiteral("INSERT INTO PersStam (FileNr, Name, CardNr, Time1) VALUES (11, 'Bodo', '816', 2)"));
  // The server refuses Bodo's row, after the old list was deleted and Anna's row written.
  Exec(QStringLiteral("CREATE TRIGGER msg_refused BEFORE INSERT ON MSG FOR EACH ROW "
                      "IF NEW.PERSID = '816' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF"));
  NoticeListener server(LocalPort::BookingServer);

  EXPECT_EQ(Send(QStringLiteral("8")), 0);

  const std::vector<MsgRow> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  // Node 37 marks the row of the first send; 38 would mean that Anna's new row had outlived the
  // failure.
  EXPECT_EQ(rows[0].node, "37");
  EXPECT_EQ(server.Notices(), 0);
  EXPECT_EQ(JournalCount(QStringLiteral("Die Nachrichten für Terminal 38 konnten nicht gespeichert werden.")), 1);
}

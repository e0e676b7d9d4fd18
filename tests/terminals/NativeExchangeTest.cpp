// Conversations of the native protocol with the simulated terminal over a
// pty, a modem on a pty and loopback TCP: the bytes written, the replies
// taken, the dial attempts and the hang-up.

#include "NativeTermFixture.h"

#include "platform/Profile.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {
// Each control byte stands in a literal of its own because a hex escape takes all hex digits that
// follow it: "\x041101" would be read as one oversized escape instead of EOT and four digits.
const QByteArray kTimeSelect("\x04" "1101\x05\r\n");
const QByteArray kDstSelect("\x04" "1201\x05\r\n");
const QByteArray kEotCrLf("\x04\r\n");

// Computes the check byte independently of the code under test. The loop starts at 1, so STX stays
// out and ETX goes in. For 10:00:00 on 5 March 2024 the sixteen digits XOR to 0x03, and ETX brings
// that to 0x00. The nineteenth byte is therefore a NUL, which has to be appended as a char since a
// C string would end there.
QByteArray TimeFrameWithBcc()
{
  QByteArray frame("\x02" "1120240305100000\x03");
  char bcc = 0;
  for (int i = 1; i < frame.size(); ++i)
    bcc = static_cast<char>(bcc ^ frame.at(i));
  return frame + bcc;
}

// 130 bytes: STX, twelve digits, 116 blanks and ETX. The last eight digits are 31 March and 27
// October, the last Sundays of those months in the fixture's year 2024.
QByteArray DstFrame() { return QByteArray("\x02" "121903311027") + QByteArray(116, ' ') + "\x03"; }

class NativeExchangeTest : public NativeTermTest {
protected:
  // The group goes into Time1, which the result tests match with Departm's Code. Each arg() fills
  // the lowest place marker left, so a name or card with a percent sign and a digit in it would
  // take the place of a later value.
  void AddPerson(const QString& name, int fileNr, const QString& card, int group, const QString& free6 = QString())
  {
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Time1, Free6) VALUES (%1, %2, %3, %4, %5)")
           .arg(SqlLiteral(name))
           .arg(fileNr)
           .arg(SqlLiteral(card))
           .arg(group)
           .arg(SqlLiteral(free6)));
  }
  // The leading STX keeps the select for results out, which carries the same 17 but starts with
  // EOT.
  std::vector<QByteArray> ResultRecords() const { return sim->FramesStartingWith("\x02" "17"); }
};
} // namespace

TEST_F(NativeExchangeTest, TheClockGoesWithItsCheckByteAfterATwoByteAckOverEachLine)
{
  for (Line line : {Line::Pty, Line::Tcp}) {
    // Serve adds a row for terminal 5 without removing an earlier one, so the second pass would
    // otherwise find two definitions, the first of them for the pty.
    Exec(QStringLiteral("DELETE FROM TermDef"));
    Serve(line);
    TestTerm term{clock};
    QString code = QStringLiteral("5");
    EXPECT_EQ(term.SendTime(code), 1);
    // The argument works both ways: it goes in as the Code 5 of TermDef and comes back as that
    // row's TermNr.
    EXPECT_EQ(code, "1");
    sim->Settle();
    // SendTime sends the daylight-saving dates as well, as a second exchange with its own select
    // and its own closing EOT.
    EXPECT_EQ(sim->FramesIn(),
              (std::vector<QByteArray>{kTimeSelect, TimeFrameWithBcc(), kEotCrLf, kDstSelect, DstFrame(), kEotCrLf}));
  }
}

TEST_F(NativeExchangeTest, AFourByteAckGetsClockFramesEndedWithCrLf)
{
  Serve(Line::Pty, 4);
  TestTerm term{clock};
  QString code = QStringLiteral("5");
  EXPECT_EQ(term.SendDaylightSaving(code), 1);
  sim->Settle();
  // The CR LF comes on top of the 130 bytes. The selects carry theirs with either length of
  // acknowledgement.
  EXPECT_EQ(sim->FramesIn(), (std::vector<QByteArray>{kDstSelect, DstFrame() + "\r\n", kEotCrLf}));
  EXPECT_TRUE(Journal().contains("Initialisiere Terminal 1.\n"));
  EXPECT_TRUE(Journal().contains("Sende Sommer-/Winterzeit\n"));
  EXPECT_TRUE(Journal().contains("Schliesse Verbindung Terminal 1.\n"));
}

TEST_F(NativeExchangeTest, ASilentTerminalFailsTheClockWithOneTimeoutAndACommunicationError)
{
  Serve(Line::Pty).Script(CNativeTermSim::Fault::Silence);
  TestTerm term{clock};
  RecordingCommLink dialog;
  term.CommDlg = &dialog;
  QString code = QStringLiteral("5");
  EXPECT_EQ(term.SendTime(code), 0);
  sim->Settle();
  // The timeout ends the whole run: the daylight-saving select that normally follows is missing,
  // and only the closing EOT still goes out.
  EXPECT_EQ(sim->FramesIn(), (std::vector<QByteArray>{kTimeSelect, kEotCrLf}));
  EXPECT_EQ(Journal().count("Timeout.\n"), 1);
  EXPECT_TRUE(Journal().contains("Kommunikationsfehler Terminal 1.\n"));
  // The dialog's status list sees the same lines, each finished by CR LF.
  EXPECT_EQ(dialog.statusTexts,
            (QStringList{"05.03.24 10:00:00 Initialisiere Terminal 1.\r\n", "05.03.24 10:00:00 Sende Uhrzeit\r\n",
                         "05.03.24 10:00:00 Timeout.\r\n", "05.03.24 10:00:00 Kommunikationsfehler Terminal 1.\r\n",
                         "05.03.24 10:00:00 Schliesse Verbindung Terminal 1.\r\n"}));
}

TEST_F(NativeExchangeTest, AnUnknownTerminalOrAPortThatWillNotOpenFailsTheConnection)
{
  Serve(Line::Pty);
  // Must come after Serve, which writes the same key with the simulator's pty. Terminal 5 then has
  // a definition but no port, while 77 has no definition at all.
  ApplicationProfile()->setValue(QStringLiteral("SerialPorts/COM2"), QStringLiteral("/dev/pts/99999"));
  for (const char* terminal : {"5", "77"}) {
    TestTerm term{clock};
    QString code = QString::fromLatin1(terminal);
    EXPECT_EQ(term.SendTime(code), 0) << terminal;
  }
  // The journal is not cleared between the passes, so the count is one for each terminal.
  EXPECT_EQ(Journal().count("Initialisierung fehlgeschlagen !\n"), 2);
  EXPECT_TRUE(sim->FramesIn().empty());
}

TEST_F(NativeExchangeTest, ResultsGoOnePersonARecordAndARepeatRequestGetsTheSameBytes)
{
  Exec(QStringLiteral("INSERT INTO Departm (Name, Code, Flex) VALUES ('Gleitzeit', 1, 1), ('Fest', 2, 0)"));
  AddPerson(QStringLiteral("Anna Ärger"), 7, QStringLiteral("4711"), 1, QStringLiteral("9")); // first: always sent
  AddPerson(QStringLiteral("Bernd"), 8, QStringLiteral("4712"), 2, QStringLiteral("9"));      // another terminal's
  AddPerson(QStringLiteral("Carla Mustermann-Lang"), 9, QStringLiteral("123456789012"), 2, QStringLiteral("5"));
  // Balances are keyed by file number and count minutes: 125 appears in Anna's record as 2:05.
  engine.balances[QStringLiteral("7")] = 125;
  Serve(Line::Pty).Script(CNativeTermSim::Fault::RepeatDigit);
  TestTerm term{clock};
  QString code = QStringLiteral("5");
  EXPECT_EQ(term.SendResults(code), 1);
  sim->Settle();
  const std::vector<QByteArray> records = ResultRecords();
  // Two persons give three records, since Anna's is sent twice. Bernd is left out: he shares
  // Carla's group, but his Free6 is 9 and hers is 5.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], records[1]);
  const QByteArray anna = records[0];
  // STX, 17 and two zeros fill offsets 0 to 4. The card follows at 5, nine places wide and filled
  // with zeros from the left, so 4711 becomes 000004711.
  EXPECT_EQ(anna.mid(0, 15), QByteArray("\x02" "1700000004711" "0"));
  // The name takes 16 bytes in Latin-1, one byte for the umlaut. UTF-8 would need two and shift
  // the fields behind it.
  EXPECT_EQ(anna.mid(15, 16), QByteArray("Anna \xc4rger      "));
  EXPECT_EQ(anna.mid(31, 32), QByteArray(32, ' '));
  EXPECT_EQ(anna.mid(63, 16), QByteArray("Saldo :+  2:05  "));
  EXPECT_EQ(anna.mid(79, 50), "2" + QByteArray(49, '0'));
  // ETB at offset 129 tells the terminal that another record follows; the last record has ETX
  // there, as Carla's shows.
  EXPECT_EQ(anna.at(129), '\x17');
  const QByteArray carla = records[2];
  // A card of twelve digits keeps its first nine, and the name of 21 characters below keeps its
  // first 16.
  EXPECT_EQ(carla.mid(5, 9), QByteArray("123456789"));
  EXPECT_EQ(carla.mid(15, 16), QByteArray("Carla Mustermann"));
  EXPECT_EQ(carla.mid(63, 16), QByteArray(16, ' '));
  EXPECT_EQ(carla.at(129), '\x03');
  EXPECT_EQ(sim->FramesIn().front(), QByteArray("\x04" "1701\x05"));
  EXPECT_EQ(sim->FramesIn().back(), QByteArray("\x04"));
}

// Presses the dialog's abort once the run has pumped its events twice.
class AbortingCommLink : public RecordingCommLink {
public:
  // Compared with >= so that the abort stays pressed: later questions get the same answer however
  // often the run has pumped since.
  bool IsCancelled() const override { return pumps >= 2; }
};

TEST_F(NativeExchangeTest, AbortStopsAReadThatIsWaitingForTheTerminal)
{
  // Undoes the fixture's scaling to 40 ms, with which the read would time out by itself before the
  // abort could be told from it. TearDown restores the timings.
  TransportTimings().second = 2000; // a read waits 10 seconds for a silent terminal
  for (Line line : {Line::Pty, Line::Tcp}) {
    Exec(QStringLiteral("DELETE FROM TermDef"));
    Serve(line).Script(CNativeTermSim::Fault::Silence);
    TestTerm term{clock};
    AbortingCommLink dialog;
    term.CommDlg = &dialog;
    QString code = QStringLiteral("5");
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(term.ReadBookings(code), 100); // nothing read, nothing failed
    EXPECT_LT(elapsed.elapsed(), 2000);
    EXPECT_TRUE(term.CancelRead);
    sim->Settle();
    // An aborted read still closes the exchange with EOT.
    EXPECT_EQ(sim->FramesIn().back(), QByteArray("\x04"));
    EXPECT_EQ(Journal().count("Timeout.\n"), 0);
    EXPECT_EQ(Journal().count("Kommunikationsfehler"), 0);
  }
}

TEST_F(NativeExchangeTest, ResultsWithoutAPersonInATimeGroupEndTheListAtOnce)
{
  // No time groups at all, then one that nobody belongs to.
  for (const char* groups : {"", "INSERT INTO Departm (Name, Code, Flex) VALUES ('Fest', 2, 0)"}) {
    Exec(QStringLiteral("DELETE FROM TermDef"));
    if (*groups)
      Exec(QString::fromLatin1(groups));
    // Group 3 matches no row of Departm in either pass. The groups are not deleted between the
    // passes, so the pass without any has to come first.
    AddPerson(QStringLiteral("Anna"), 7, QStringLiteral("4711"), 3);
    Serve(Line::Pty);
    TestTerm term{clock};
    QString code = QStringLiteral("5");
    EXPECT_EQ(term.SendResults(code), 1) << groups;
    sim->Settle();
    EXPECT_TRUE(ResultRecords().empty()) << groups;
    EXPECT_EQ(sim->FramesIn().back(), QByteArray("\x04")) << groups;
    EXPECT_EQ(Journal().count("Timeout.\n"), 0) << groups;
    // The next pass adds the same person again.
    Exec(QStringLiteral("DELETE FROM PersStam"));
  }
}

TEST_F(NativeExchangeTest, ResultsEndWithFailureAfterATimeout)
{
  Exec(QStringLiteral("INSERT INTO Departm (Name, Code, Flex) VALUES ('Fest', 2, 0)"));
  AddPerson(QStringLiteral("Anna"), 7, QStringLiteral("4711"), 2);
  AddPerson(QStringLiteral("Bernd"), 8, QStringLiteral("4712"), 2);
  Serve(Line::Tcp).Script(CNativeTermSim::Fault::Silence);
  TestTerm term{clock};
  QString code = QStringLiteral("5");
  // An empty list counts as success in the test above, so 0 here comes from the missing reply
  // alone.
  EXPECT_EQ(term.SendResults(code), 0);
}

TEST_F(NativeExchangeTest, AModemIsInitialisedDialledUntilItConnectsAndHungUp)
{
  WriteModemSettings(2);
  // Two failed dials and a RetryCount of 2 fit exactly: the first attempt and two repeats make
  // three, and the third connects.
  Serve(Line::Modem).failedDials = 2;
  RecordingCommLink dialog;
  dialog.connected = true; // an earlier terminal of this run: every dial waits first
  TestTerm term{clock};
  term.CommDlg = &dialog;
  QString code = QStringLiteral("5");
  EXPECT_EQ(term.SendDaylightSaving(code), 1);
  sim->Settle();
  EXPECT_EQ(sim->Dials(), 3);
  EXPECT_EQ(sim->FramesStartingWith("ATDT").size(), 3u);
  // TermDef holds "0301234 Zentrale"; only the part before the blank is dialled.
  EXPECT_EQ(sim->FramesStartingWith("ATDT").front(), QByteArray("ATDT0301234\r"));
  // The init string goes out again before each dial, not once for the run.
  EXPECT_EQ(sim->FramesStartingWith("ATZ").size(), 3u);
  const std::vector<QByteArray> frames = sim->FramesIn();
  // Guards the iterator arithmetic below, which would start before the first element of a shorter
  // list.
  ASSERT_GE(frames.size(), 5u);
  EXPECT_EQ(std::vector<QByteArray>(frames.end() - 5, frames.end()),
            (std::vector<QByteArray>{kDstSelect, DstFrame(), kEotCrLf, "+++", "ATH\r"}));
  EXPECT_TRUE(dialog.connected);
  const QByteArray journal = Journal();
  // The literal is split after \xfc because the c that follows is a hex digit. The journal is
  // compared as Latin-1 bytes.
  EXPECT_TRUE(journal.contains("1. Init-String R\xfc" "ckgabewert ATZ\r\r\nOK\r\n\n"));
  EXPECT_TRUE(journal.contains("W\xe4hlstring ATDT0301234\r\n"));
  EXPECT_EQ(journal.count("Fehlerstring: "), 2);
}

TEST_F(NativeExchangeTest, ADialThatNeverConnectsIsTriedRetryCountPlusOneTimes)
{
  WriteModemSettings(0);
  Serve(Line::Modem).failedDials = 5;
  TestTerm term{clock};
  QString code = QStringLiteral("5");
  EXPECT_EQ(term.SendTime(code), 0);
  sim->Settle();
  EXPECT_EQ(sim->Dials(), 1);
  EXPECT_TRUE(Journal().contains("Modem konnte nicht angew\xe4hlt werden!\n"));
  // Without a connection neither a select nor the closing EOT is written to the modem.
  EXPECT_TRUE(sim->FramesStartingWith("\x04").empty());
}

TEST_F(NativeExchangeTest, AModemLineWithoutSettingsFileIsADirectLine)
{
  Serve(Line::Pty);
  // Runs after Serve, which inserts the row with an empty Telephon for a pty. SetUp removed the
  // modem settings file, so the number alone must not lead to a dial.
  Exec(QStringLiteral("UPDATE TermDef SET Telephon = '0301234'"));
  TestTerm term{clock};
  QString code = QStringLiteral("5");
  EXPECT_EQ(term.SendDaylightSaving(code), 1);
  sim->Settle();
  EXPECT_EQ(sim->Dials(), 0);
}

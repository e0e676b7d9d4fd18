// The TMR terminals (type 6) against the simulated library: the booking
// list read whole, decoded from its last line to its first into attendance,
// job and article bookings, and emptied only after the commit; a read ended
// after its commit; broken lines; the clock with its switch records; the
// function codes; the dialog's and the time tasks' rows.

#include "BbsFixture.h"

#include "common/data/TableColumns.h"
#include "drivers/TermDispatch.h"
#include "drivers/TimeTaskStore.h"
#include "platform/Signals.h"
#include "support/ForkedChild.h"
#include "support/FuzzSeed.h"

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
// Ends the process at the moment the bookings are committed and before the terminal's list is
// emptied. _exit runs no destructors, so no cleanup can hide the gap. It would end the whole test
// program too, and therefore belongs in a child process.
class DyingBbs : public CTermBbs {
protected:
  void RecordCommitted() override { _exit(0); }
};
} // namespace

TEST_F(BbsTest, AReadStoresTheLinesFromTheLastToTheFirstAndEmptiesTheListAfterTheCommit)
{
  // A line is date, time and card: "2403070815001234" is 7 March 2024, 08:15, card 1234, stored as
  // minute 495. In a pair the second line's type gives the function code, type plus 56 within one
  // byte: 88 + 56 = 144, and 205 + 56 = 261, which wraps to 5.
  AddLines({{1, "2403070815001234"},                               // Anna comes, she books jobs
            {2, "2403070900000777"}, {88, "0000000000000000"},     // a pair: Bert, Mc 144
            {255, "2403071000000777"},                              // dropped
            {3, "2403071005001234"}, {205, "JOB1_ 42_       "},     // a pair with job fields: Mc 5
            {7, "2403071100004711"},                                // nobody's card
            {99, "whatever"}});
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")),
            QStringLiteral("20240307/605/605/7/5/3/4 20240307/540/540/11/144/3/4 20240307/495/495/7/1/3/4"));
  // A card without a person is kept in a table of its own, under the card number instead of a
  // person number.
  EXPECT_EQ(Bookings(QStringLiteral("Badbooks")), QStringLiteral("20240307/660/660/4711/7/3/4"));
  // Bert's bookings leave no job rows because his InJob is 'F'. Anna's pair brings its job fields
  // along, while her plain booking has an empty job text.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', Id, Time, PersId, TRIM(JobStr)) ORDER BY "
                                  "rec_num SEPARATOR ' ') FROM jb202403")),
            QStringLiteral("71/605/7/JOB1_ 42_ 72/495/7"));
  EXPECT_EQ(Rows(QStringLiteral("CalcBDE")), 1);
  EXPECT_EQ(BookingLines(), 0u);
  const QStringList calls = CSimBbs::Calls();
  EXPECT_EQ(calls.filter(QStringLiteral("Ordinal134 255")).size(), 7);
  EXPECT_EQ(calls.filter(QStringLiteral("Ordinal135")), QStringList{QStringLiteral("Ordinal135 4,3,2,255")});
  // The list is emptied before the Ordinal131 call. The check above has already made sure that the
  // emptying call is there, so a -1 from indexOf cannot pass for "earlier".
  EXPECT_LT(calls.indexOf(QStringLiteral("Ordinal135 4,3,2,255")), calls.indexOf(QStringLiteral("Ordinal131 4,3")));
  // The data journal keeps the lines in the order received, unlike the database, and leaves out
  // the line of type 255.
  EXPECT_TRUE(DataJournal().startsWith("  12403070815001234\n  22403070900000777\n 880000000000000000\n"));
  EXPECT_FALSE(DataJournal().contains("255"));
  const QByteArray journal = Journal();
  EXPECT_TRUE(journal.contains("05.03.24 10:00 Initialisiere Terminal 3.\r\nPortnr. 4 wurde ge\xf6" "ffnet!\r\n"));
  EXPECT_TRUE(journal.contains("Terminal 3 antwortet.\r\n"));
  EXPECT_TRUE(journal.contains(" 99whatever\r\n  7240307110000471"));
  EXPECT_TRUE(journal.contains("Alle Datens\xe4tze \xfc" "bertragen.\r\nTerminal freigeben.\r\n"));
  EXPECT_TRUE(journal.contains("Neuberechnung abgeschlossen.\r\n"));
  QStringList recalculated;
  for (const CalcCall& call : engine.calls)
    recalculated << call.person;
  // The order of recalculation is left open. Sorted as text, "11" comes before "7". Anna appears
  // once although she has two bookings.
  recalculated.sort();
  EXPECT_EQ(recalculated, (QStringList{QStringLiteral("11"), QStringLiteral("7")}));
  EXPECT_FALSE(link.busyTicks.empty());
}

TEST_F(BbsTest, DatesTakeTheCenturyByThePivotAndPairTypesMapToTheirFunctionCodes)
{
  struct Case {
    int type;
    const char* data;
    const char* table;
    const char* row;
  };
  // The two-digit years 89 and 90 lie on either side of the pivot: 89 becomes 2089 and 90 becomes
  // 1990. The pair types show the step of 56 on both sides of the byte's limit: 192 gives 248, and
  // 209 gives 265 - 256 = 9.
  const Case cases[] = {
    {0, "8912312359000777", "bk208912", "20891231/1439/1439/11/0/3/4"},
    {0, "9001010000000777", "bk199001", "19900101/0/0/11/0/3/4"},
    {192, "2403050700000777", "bk202403", "20240305/420/420/11/248/3/4"},
    {209, "2403050700000777", "bk202403", "20240305/420/420/11/9/3/4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Two cases use the same table, so it is dropped first and a case sees only its own row.
    Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(c.table));
    if (c.type >= 192)
      AddLines({{1, c.data}, {c.type, "                "}});
    else
      AddLines({{c.type, c.data}});
    EXPECT_EQ(Read(), 1);
    EXPECT_EQ(Bookings(QString::fromLatin1(c.table)), QString::fromLatin1(c.row));
  }
}

TEST_F(BbsTest, ArticlesTakeTheTransportCodeReceivedAfterThemAndNotgetedTheLatestOne)
{
  CDbTable articles;
  ASSERT_TRUE(OpenOrCreateTable(articles, QStringLiteral("ec202403")));
  // The later time is inserted first. A search that took the newest row instead of the latest date
  // and time would find 'FRUEH' and fail.
  Exec(QStringLiteral("INSERT INTO ec202403 (`Date`, `Time`, Transport) VALUES ('20240301', 900, 'SPAET'),"
                      " ('20240301', 800, 'FRUEH')"));
  // The list is read backwards, so a transport line is met before the articles that stand ahead of
  // it and applies to them. NOTGETED falls back to the latest transport in the table.
  AddLines({{1, "2403060800000010"}, {100, "AUF1-P2_-S1-S2-S"}, {101, "NOTGETED"}});
  EXPECT_EQ(Read(), 1);
  AddLines({{1, "2403070815005_00"}, {100, "AUF2_XX         "},    // no '-': Task alone
            {1, "2403070816000003"}, {100, "AUF3-P9-1_-2-3  "},
            {101, "LKW7_9__________"}});
  EXPECT_EQ(Read(), 1);
  // The first two rows were put in by the test itself and are skipped. One LKW7 line serves both
  // articles before it. The article text is split at '-', so "AUF3-P9-1_-2-3" fills Task, Pos and
  // three sub positions. The amount stands where a booking has its card: "000003" gives 3.00 and
  // "005_00" gives 5.00.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', `Date`, Time, Amount, Task, Pos, SubPos1, "
                                  "SubPos2, SubPos3, Transport) ORDER BY rec_num SEPARATOR ' ') FROM ec202403 WHERE "
                                  "rec_num > 2")),
            QStringLiteral("20240306/480/10.00/AUF1/P2/S1/S2/S/SPAET 20240307/496/3.00/AUF3/P9/1/2/3  /LKW7 "
                           "20240307/495/5.00/AUF2/////LKW7"));
}

TEST_F(BbsTest, BrokenLinesAreJournalledAndPassedOverTheRestIsStored)
{
  AddLines({{88, "2403070800000777"},                        // a pair type first: nothing before it
            {1, "2403071300000777"},
            {2, "240307"},                                    // short
            {3, "2402300800000777"},                          // 30 February
            {4, "2403072460000777"},                          // 24:60
            {1, "24030709"}, {205, "0000000000000000"},       // a pair with a short half
            {5, "\x01\xff\x00garbage"},
            {6, "2403071400000777"}});
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")), QStringLiteral("20240307/840/840/11/6/3/4 20240307/780/780/11/1/3/4"));
  EXPECT_LE(Rows(QStringLiteral("Badbooks")), 0) << "missing or empty";
  const QByteArray journal = Journal();
  // One entry for each bad item: the pair type without a predecessor, the short line, 30 February,
  // 24:60, the pair with a short half, and the garbage. The pair counts once although it is two
  // lines.
  EXPECT_EQ(journal.count("bergangen: "), 6) << journal.toStdString();
  EXPECT_TRUE(journal.contains("Datensatz ohne Vorg\xe4nger \xfc" "bergangen:  882403070800000777\r\n"));
  EXPECT_EQ(BookingLines(), 0u);
}

// Lines of every type, most of them bookings with one field spoiled: an
// impossible date or time, a short or cut text, NUL, quotes, a pair type
// anywhere. Whatever is stored names a real day and minute; the list is
// emptied once; nothing stays half stored.
TEST_F(BbsTest, RandomLinesStoreOnlyRealBookings)
{
  QRandomGenerator random(FuzzSeed());
  const int types[] = {0, 1, 7, 64, 88, 99, 100, 101, 192, 200, 205, 209, 255};
  const char* const spoiled[] = {"241301", "240230", "240332", "2403071", "24030725", "240307 8", "24'307", "2403\"07"};
  std::vector<std::pair<int, QByteArray>> lines;
  for (int i = 0; i < 300; ++i) {
    // One line in four gets any type at all. The others draw from types that lead to different
    // handling, so that these come up often enough among 300 lines.
    const int type = random.bounded(4) == 0 ? int(random.bounded(256)) : types[random.bounded(int(std::size(types)))];
    // This makes 16 characters: five fixed, one digit for the day, two each for hour and minute,
    // six for the card. The changes below rely on that length, as they pick a position below 16.
    QByteArray data = QByteArray("24030") + QByteArray::number(1 + random.bounded(9)) + QByteArray::number(random.bounded(24)).rightJustified(2, '0')
                      + QByteArray::number(random.bounded(60)).rightJustified(2, '0')
                      + QByteArray(random.bounded(2) ? "001234" : "000777");
    switch (random.bounded(5)) {
    case 0: data.replace(0, 6, spoiled[random.bounded(int(std::size(spoiled)))]); break;
    case 1: data.truncate(random.bounded(16)); break;
    case 2: data[random.bounded(16)] = char(random.bounded(256)); break;
    default: break;
    }
    lines.emplace_back(type, data);
  }
  // The lines go in as byte arrays and not through AddLines, because a NUL inside must reach the
  // driver.
  CSimBbs::Edit(kPort, kAddress, [&](CSimBbsDevice& device) {
    for (const auto& [type, data] : lines)
      device.lists[2].emplace_back(static_cast<quint8>(type), data);
  });
  EXPECT_EQ(Read(), 1);
  EXPECT_EQ(BookingLines(), 0u);
  // The server cuts the result of GROUP_CONCAT at this limit. A stamp cut in half would look like
  // an impossible date.
  Exec(QStringLiteral("SET SESSION group_concat_max_len = 1000000"));
  for (const char* table : {"bk202403", "Badbooks", "jb202403", "ec202403"}) {
    SCOPED_TRACE(table);
    const int rows = Rows(QString::fromLatin1(table));
    // A negative count means that the table does not exist, which is fine if the random lines held
    // nothing for it.
    if (rows < 0)
      continue;
    EXPECT_LE(rows, 300);
    const QString stamps = Scalar(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT CONCAT(`Date`, '/', Time) SEPARATOR ' ') FROM ")
                                  + QString::fromLatin1(table));
    for (const QString& stamp : stamps.split(u' ', Qt::SkipEmptyParts)) {
      EXPECT_TRUE(QDate::fromString(stamp.section(u'/', 0, 0), QStringLiteral("yyyyMMdd")).isValid()) << stamp.toStdString();
      EXPECT_LT(stamp.section(u'/', 1).toInt(), 24 * 60) << stamp.toStdString();
    }
  }
  // The spoiled date "241301" has month 13. A table with that month in its name would show that
  // the date was used before it was checked.
  for (const char* table : {"bk202413", "jb202413", "ec202413"})
    EXPECT_LT(Rows(QString::fromLatin1(table)), 0) << table << ": named by a date that does not exist";
  // A spoiled byte may turn March into a real February day; 30 February
  // must not be stored.
  for (const char* table : {"bk202402", "jb202402", "ec202402"})
    if (Rows(QString::fromLatin1(table)) > 0) {
      // Dates are stored as yyyyMMdd, so comparing them as text is the same as comparing them by
      // day. 2024 is a leap year, and the 29th is allowed.
      EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE `Date` > '20240229'").arg(QLatin1String(table))), "0")
        << table;
    }
  EXPECT_EQ(Calls(QStringLiteral("Ordinal135")).size(), 1);
}

TEST_F(BbsTest, ARunEndedAfterTheCommitStoresNothingTwiceAndTheNextReadTakesWhatCameSince)
{
  AddLines({{1, "2403070815001234"}, {2, "2403070816000777"}});
  // The child commits to the shared database, but its simulated device is a copy in its own
  // memory. The parent's device therefore still holds both lines, just like a terminal whose list
  // was not emptied.
  ReadInDyingChild([this] { Run<DyingBbs>(&CTermBase::ReadBookings); });
  EXPECT_EQ(Rows(QStringLiteral("bk202403")), 2);
  ASSERT_EQ(BookingLines(), 2u) << "this process's device never heard of the emptying";
  AddLines({{2, "2403070900000777"}});
  EXPECT_EQ(Read(), 1);
  // The two lines already stored are recognised and passed over, and the line added since is
  // stored after them as minute 540.
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")),
            QStringLiteral("20240307/496/496/11/2/3/4 20240307/495/495/7/1/3/4 20240307/540/540/11/2/3/4"));
  EXPECT_EQ(Rows(QStringLiteral("jb202403")), 1);
  EXPECT_EQ(BookingLines(), 0u);
  // After a complete read, with the list emptied, no mark may stay behind for the terminal.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT `Record` FROM TermMark WHERE TermCode = '5'")), QString());
}

TEST_F(BbsTest, AProgramAskedToEndStoresNothingAndLeavesTheList)
{
  AddLines({{1, "2403070815001234"}, {2, "2403070816000777"}});
  ForkedChild child([this]() -> int {
    // The handler has to be in place before the signal is raised. Otherwise SIGTERM would simply
    // kill the child.
    QuitOnTerminationSignals();
    raise(SIGTERM);
    const int result = Read();
    // Failed expectations in the child would not reach the parent, so the result travels as the
    // exit code: 3 if all conditions held, 4 if not.
    _exit(result == 0 && BookingLines() == 2 && Calls(QStringLiteral("Ordinal135")).isEmpty() ? 3 : 4);
  });
  ASSERT_TRUE(child.Ended("the child asked to end"));
  ASSERT_TRUE(WIFEXITED(child.Status()));
  EXPECT_EQ(WEXITSTATUS(child.Status()), 3);
  EXPECT_LE(Rows(QStringLiteral("bk202403")), 0);
}

TEST_F(BbsTest, ALineThatCannotBeStoredKeepsTheWholeListOnTheTerminal)
{
  // A table with the right name but without the booking columns makes storing fail in the middle
  // of the batch.
  Exec(QStringLiteral("CREATE TABLE bk202403 (rec_num INT AUTO_INCREMENT PRIMARY KEY, Other INT)"));
  AddLines({{1, "2403070815001234"}, {2, "2403070816000777"}});
  EXPECT_EQ(RunTermOperation(TF_READ_BOOKINGS, {&link, QStringLiteral("5"), 6}), 0);
  EXPECT_EQ(BookingLines(), 2u);
  EXPECT_TRUE(Calls(QStringLiteral("Ordinal135")).isEmpty());
  // Anna's line also makes a job row. The table is there with 0 rows, so that row went back
  // together with the failed booking.
  EXPECT_EQ(Rows(QStringLiteral("jb202403")), 0) << "nothing of the batch stays";
  EXPECT_TRUE(link.statusTexts.contains(QStringLiteral("Datenbank konnte nicht geöffnet werden !!!\r\n")));
  EXPECT_EQ(Calls(QStringLiteral("Ordinal3")).size(), 1);
}

TEST_F(BbsTest, AnEmptyListIsStillEmptiedAndNothingIsRecalculated)
{
  EXPECT_EQ(Read(), 1);
  // The emptying call is made even when there was nothing to read.
  EXPECT_EQ(Calls(QStringLiteral("Ordinal135")), QStringList{QStringLiteral("Ordinal135 4,3,2,255")});
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_TRUE(DataJournal().isEmpty());
}

TEST_F(BbsTest, OpeningFailsWithItsLinesAndNothingIsSent)
{
  struct Case {
    std::function<void()> arrange;
    const char* line;
  };
  const Case cases[] = {
    {[] { CSimBbs::Edit(kPort, kAddress, [](CSimBbsDevice& device) { device.faults.unreachable = true; }); },
     "Terminal 3 reagiert nicht.\r\n"},
    {[] { Exec(QStringLiteral("UPDATE TermDef SET Interface = '9'")); }, "Portnr. 10 l\xe4sst sich nicht \xf6" "ffnen !\r\n"},
    {[] { Exec(QStringLiteral("DELETE FROM TermDef")); }, "Initialisiere Terminal 5.\r\nInitialisierung fehlgeschlagen !\r\n"},
  };
  // The cases build on one another: the terminal stays unreachable while the later ones change
  // TermDef. Interface 9 means port 10, just as interface 3 means port 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    c.arrange();
    // The journal is removed so that the expected line can only come from this case.
    QFile::remove(JournalPath());
    for (auto operation : {&CTermBase::ReadBookings, &CTermBase::SendTime, &CTermBase::SendFunctionCodes})
      EXPECT_EQ(Run(operation), 0);
    EXPECT_TRUE(Journal().contains(c.line)) << Journal().toStdString();
  }
  EXPECT_TRUE(Calls(QStringLiteral("Ordinal157")).isEmpty());
  EXPECT_TRUE(Calls(QStringLiteral("Ordinal148")).isEmpty());
}

TEST_F(BbsTest, WithoutTheLibraryEveryFunctionFailsWithALineNamingIt)
{
  ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("absent"));
  EXPECT_EQ(RunTermOperation(TF_SEND_TIME, {&link, QStringLiteral("5"), 6}), 0);
  EXPECT_EQ(link.statusTexts.filter(QStringLiteral("Bibliothek TMR (BBSDLL32) fehlt")).size(), 1);
  // The blank after the name keeps calls such as "Ordinal2x" out of the search.
  EXPECT_TRUE(CSimBbs::Calls().filter(QStringLiteral("Ordinal2 ")).isEmpty());
}

TEST_F(BbsTest, TheClockGetsBothSwitchRecordsOfTheComingSwitches)
{
  struct Case {
    QDate today;
    const char* start;
    const char* end;
  };
  // The switches fall on the last Sundays of March and October, written as ddMMyy. On 27 October
  // 2026 that year's switch of the 25th is over, so both records belong to 2027. From December
  // 2099 they belong to 2100, whose year is written "00".
  const Case cases[] = {
    {QDate(2024, 3, 5), "SW310324", "SW271024"},
    {QDate(2024, 12, 1), "SW300325", "SW261025"},
    {QDate(2026, 10, 27), "SW280327", "SW311027"}, // next year's switch day, not this year's
    {QDate(2099, 12, 1), "SW280300", "SW311000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // Lists, call log and clock count would otherwise add up over the cases. Clearing also removes
    // the device, so it is installed again.
    CSimBbs::Clear();
    BbsLibrary().Ordinal9();
    CSimBbsDevice device;
    device.port = kPort;
    device.address = kAddress;
    device.lists[5] = {{96, "SW010101"}, {80, "MC1Kommen"}};
    CSimBbs::Install(device);
    clock.Set(QDateTime(c.today, QTime(10, 0)));
    EXPECT_EQ(Run(&CTermBase::SendTime), 1);
    // The three calls logged before the clock is set are skipped. The old switch records must be
    // removed before the new ones are written, or they would go with them.
    EXPECT_EQ(CSimBbs::Calls().mid(3, 4),
              (QStringList{QStringLiteral("Ordinal148 4,3"), QStringLiteral("Ordinal135 4,3,5,96"),
                           QStringLiteral("Ordinal157 4,3,5,%1,96").arg(QLatin1String(c.start)),
                           QStringLiteral("Ordinal157 4,3,5,%1,96").arg(QLatin1String(c.end))}));
    EXPECT_EQ(CSimBbs::Device(kPort, kAddress).clockSets, 1);
    // The function code that was there plus the two new switch records. The old switch record is
    // gone.
    EXPECT_EQ(CSimBbs::Device(kPort, kAddress).lists[5].size(), 3u) << "the function codes stay";
  }
  EXPECT_TRUE(link.statusTexts.contains(QStringLiteral("Datum/Uhrzeit übertragen.")));
}

TEST_F(BbsTest, FunctionCodesBelowTenAreSentCutToSixteenCharacters)
{
  CDbTable codes;
  ASSERT_TRUE(OpenOrCreateTable(codes, QStringLiteral("McDef")));
  // The rows are inserted out of order to show that sending goes by code. The prefix counts
  // towards the 16 characters: "MC2" leaves 13 for the name, so "Dienstgang mit Auto" ends at
  // "Dienstgang mi".
  Exec(QStringLiteral("INSERT INTO McDef (Code, Name) VALUES (2, 'Dienstgang mit Auto'), (1, 'Kommen'),"
                      " (10, 'Zehn'), (3, 'Pause')"));
  CSimBbs::Edit(kPort, kAddress, [](CSimBbsDevice& device) { device.lists[5] = {{80, "MC9Alt"}, {96, "SW010101"}}; });
  EXPECT_EQ(RunTermOperation(TF_FUNCTION_CODES, {&link, QStringLiteral("5"), 6}), 1);
  EXPECT_EQ(Calls(QStringLiteral("Ordinal135")), QStringList{QStringLiteral("Ordinal135 4,3,5,80")});
  EXPECT_EQ(Calls(QStringLiteral("Ordinal157")),
            (QStringList{QStringLiteral("Ordinal157 4,3,5,MC1Kommen,80"), QStringLiteral("Ordinal157 4,3,5,MC2Dienstgang mi,80"),
                         QStringLiteral("Ordinal157 4,3,5,MC3Pause,80")}));
  // The switch record that was there plus the three codes sent.
  EXPECT_EQ(CSimBbs::Device(kPort, kAddress).lists[5].size(), 4u);
  Exec(QStringLiteral("DROP TABLE McDef"));
  EXPECT_EQ(Run(&CTermBase::SendFunctionCodes), 0);
}

TEST_F(BbsTest, TheDialogAndTheTimeTasksReachTheDriver)
{
  AddLines({{1, "2403070815001234"}});
  // A time task runs without a dialog and passes no link, so the driver has to work with a null
  // one.
  EXPECT_EQ(RunTaskOperation(TT_READ_BOOKINGS, {nullptr, QStringLiteral("5"), 6}), 1);
  EXPECT_EQ(Rows(QStringLiteral("bk202403")), 1);
  EXPECT_EQ(RunTaskOperation(TT_SEND_TIME, {nullptr, QStringLiteral("5"), 6}), 1);
  EXPECT_EQ(RunTermOperation(TF_SEND_TIME, {&link, QStringLiteral("5"), 6}), 1);
  // One call from the time task and one from the dialog, so both ways end in the same driver
  // function.
  EXPECT_EQ(Calls(QStringLiteral("Ordinal148")).size(), 2);
  for (const int function : {TF_READ_BOOKINGS, TF_SEND_RESULTS, TF_SEND_TIME, TF_FUNCTION_CODES, TF_MASTER_CARDS,
                             TF_NAMES, TF_COST_CENTRE})
    EXPECT_TRUE(HasTermOperation(function, 6)) << function;
}

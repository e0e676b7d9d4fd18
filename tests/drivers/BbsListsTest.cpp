// The lists the TMR terminals (type 6) are sent: names with presence, cost
// centres, master cards, the result messages with their values, the relay
// parameters, a text, and a raw-data journal replayed into the booking list;
// refusals, counts that never match and cancelling.

#include "BbsFixture.h"

#include "common/data/TableColumns.h"
#include "common/format/MinutesFormat.h"
#include "drivers/TermDispatch.h"
#include "drivers/TimeTaskStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Opens the driver's own lists to the tests.
class ProbeBbs : public CTermBbs {
public:
  using CTermBbs::TermCode;
};

class BbsListsTest : public BbsTest {
protected:
  // The three persons differ in what decides their records. Free6 is '0' for Anna, the terminal's
  // code 5 for Bert and '9' for Carl, so names and result messages go out for Anna and Bert but
  // not for Carl. Time2 is 'T' for Anna and Carl, which makes theirs the master cards. Cost 300
  // does not fit into a byte, and Carl is given no cost centre.
  void SetUp() override
  {
    BbsTest::SetUp();
    for (const char* table : {"MsgParam", "MsgFlds", "ct202403", "ct202402"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    Exec(QStringLiteral("UPDATE PersStam SET Name = 'Anna Maria Muster', Free6 = '0', Cost = '300', Time2 = 'T',"
                        " Pass = 'geheim001' WHERE FileNr = 7"));
    Exec(QStringLiteral("UPDATE PersStam SET Free6 = '5', Cost = '12', Pass = 'xxxxxx001' WHERE FileNr = 11"));
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Free6, Time2) VALUES ('Carl Dritt', 12, ' 5 5', '9',"
                        " 'T')"));
  }

  // Turns a list of the device into "type:data" texts in list order, for example "16:001234", so
  // that one comparison covers types, contents and order.
  static QStringList Records(quint8 list)
  {
    QStringList records;
    const CSimBbsDevice device = CSimBbs::Device(kPort, kAddress);
    for (const auto& [type, data] : device.lists.at(list))
      records << QString::number(type) + QLatin1Char(':') + QString::fromLatin1(data);
    return records;
  }
  // The link is lost after this many calls, whichever calls they are. The device counts from its
  // installation, so a test that has already talked to it must add the number of calls made so
  // far.
  static void Fail157AfterOpening(int callsBefore)
  {
    CSimBbs::Edit(kPort, kAddress, [=](CSimBbsDevice& device) { device.faults.loseLinkAfter = callsBefore; });
  }
  // A failed assertion here leaves only this helper. The test itself goes on.
  static void CreateTable(const char* name)
  {
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
  }
};
} // namespace

TEST_F(BbsListsTest, NamesGoWithPresenceForThePersonsOfTheTerminal)
{
  // An odd number of bookings today means present. Anna has one and gets type 16, Bert has two and
  // gets type 0. If yesterday's rows counted, Anna would have two and Bert three, and both results
  // would flip.
  CreateTable("bk202403");
  // Anna booked once today (present), Bert twice today and once yesterday.
  Exec(QStringLiteral("INSERT INTO bk202403 (PersId, `Date`, Time) VALUES ('7', '20240305', 480), ('11', '20240305', 470),"
                      " ('11', '20240305', 600), ('11', '20240304', 500), ('7', '20240304', 500)"));
  CSimBbs::Edit(kPort, kAddress, [](CSimBbsDevice& device) {
    device.lists[7] = {{0, "alt"}, {16, "alt"}, {1, "alt"}};
  });
  EXPECT_EQ(RunTermOperation(TF_NAMES, {&link, QStringLiteral("5"), 6}), 1);
  EXPECT_EQ(Calls(QStringLiteral("Ordinal135")), (QStringList{QStringLiteral("Ordinal135 4,3,7,0"),
                                                              QStringLiteral("Ordinal135 4,3,7,16"),
                                                              QStringLiteral("Ordinal135 4,3,7,1")}));
  // A person takes two records, name and then card padded to six digits. The name goes up to and
  // including its last blank, so "Anna Maria Muster" becomes "Anna Maria " and "Bert", which has
  // no blank, becomes empty.
  EXPECT_EQ(Records(7), (QStringList{QStringLiteral("16:Anna Maria "), QStringLiteral("16:001234"),
                                     QStringLiteral("0:"), QStringLiteral("0:000777")}));
  EXPECT_EQ(RunTaskOperation(TT_NAMES, {nullptr, QStringLiteral("5"), 6}), 1);
  // A second run must replace the records. If it appended them there would be eight.
  EXPECT_EQ(Records(7).size(), 4);
}

TEST_F(BbsListsTest, ANameRefusedSixTimesEndsTheTransferWithItsLine)
{
  Fail157AfterOpening(4); // the answer check and the three removals
  const QDateTime start = clock.Now();
  CTermBbs term;
  term.SetClock(clock);
  term.CommDlg = &link;
  QString code = QStringLiteral("5");
  EXPECT_EQ(term.SendNames(code), 0);
  EXPECT_EQ(Calls(QStringLiteral("Ordinal157")).size(), 6);
  // The waiting runs on the test's clock, so no real time passes. 1200 ms come to 200 ms for each
  // of the six tries.
  EXPECT_EQ(start.msecsTo(clock.Now()), 1200);
  EXPECT_TRUE(link.statusTexts.contains(QStringLiteral("Namen konnten nicht vollständig übertragen werden!\r\n")));
}

TEST_F(BbsListsTest, ACountThatNeverMatchesEndsTheNamesAndCostCentresAfterSomePasses)
{
  // Sending names removes the types 0, 16 and 1. A record of type 5 survives this, so the number
  // of records on the terminal stays one too high however often the names are sent.
  CSimBbs::Edit(kPort, kAddress, [](CSimBbsDevice& device) { device.lists[7] = {{5, "fremd"}}; });
  EXPECT_EQ(RunTermOperation(TF_NAMES, {&link, QStringLiteral("5"), 6}), 0);
  const qsizetype passes = Calls(QStringLiteral("Ordinal138")).size();
  // The bounds ask for a repeat and for an end, and leave the exact number of passes open.
  EXPECT_GT(passes, 1);
  EXPECT_LT(passes, 10);
  EXPECT_TRUE(link.statusTexts.contains(QStringLiteral("Namen konnten nicht vollständig übertragen werden!\r\n")));

  // The cost centres read the list out and empty it whole: a foreign record goes.
  CSimBbs::Edit(kPort, kAddress, [](CSimBbsDevice& device) { device.lists[7] = {{5, "fremd"}}; });
  EXPECT_EQ(RunTermOperation(TF_COST_CENTRE, {&link, QStringLiteral("5"), 6}), 1);
  // The number of calls so far is added because the device goes on counting. The one call more
  // lets the first call of the new transfer succeed before the link is lost.
  Fail157AfterOpening(CSimBbs::Device(kPort, kAddress).calls + 1);
  EXPECT_EQ(RunTermOperation(TF_COST_CENTRE, {&link, QStringLiteral("5"), 6}), 0);
  EXPECT_TRUE(link.statusTexts.contains(QStringLiteral("Kostenstellen konnten nicht vollständig übertragen werden!\n")));
}

TEST_F(BbsListsTest, CostCentresTypeEveryPersonByTheLowByteOfTheHomeCostCentre)
{
  CSimBbs::Edit(kPort, kAddress, [](CSimBbsDevice& device) { device.lists[7] = {{0, "alt"}, {44, "alt"}}; });
  EXPECT_EQ(RunTermOperation(TF_COST_CENTRE, {&link, QStringLiteral("5"), 6}), 1);
  // The type is the cost centre modulo 256: 300 - 256 is 44, 12 stays 12, and Carl without one
  // gets 0. Unlike the names, this list also holds Carl, and the cards go unpadded with
  // underscores for blanks, so " 5 5" is sent as "_5_5".
  EXPECT_EQ(Records(7), (QStringList{QStringLiteral("44:Anna Maria "), QStringLiteral("44:1234"),
                                     QStringLiteral("12:"), QStringLiteral("12:777"),
                                     QStringLiteral("0:Carl "), QStringLiteral("0:_5_5")}));
  // Each record written is confirmed: the list opened and the type named.
  const QStringList calls = CSimBbs::Calls();
  const qsizetype first = calls.indexOf(QStringLiteral("Ordinal157 4,3,7,Anna Maria ,44"));
  // indexOf gives -1 for a missing call. Without this stop the next check would compare the first
  // two calls of the whole log.
  ASSERT_GE(first, 0);
  EXPECT_EQ(calls.mid(first + 1, 2), (QStringList{QStringLiteral("Ordinal153 4,3,7"), QStringLiteral("Ordinal134 44")}));
}

TEST_F(BbsListsTest, MasterCardsAreTheCardsOfThePersonsWithTimeTwoT)
{
  CSimBbs::Edit(kPort, kAddress, [](CSimBbsDevice& device) { device.lists[5] = {{16, "999999"}, {80, "MC1Kommen"}}; });
  EXPECT_EQ(RunTaskOperation(TT_MASTER_CARDS, {nullptr, QStringLiteral("5"), 6}), 1);
  // Type 16 is replaced and type 80 is left alone, which is why the function code now stands
  // first. Bert is missing because his Time2 is not set.
  EXPECT_EQ(Records(5), (QStringList{QStringLiteral("80:MC1Kommen"), QStringLiteral("16:001234"),
                                     QStringLiteral("16:000005")}));
  EXPECT_EQ(RunTermOperation(TF_MASTER_CARDS, {&link, QStringLiteral("5"), 6}), 1);
  // Three records again, not five: the two cards of the first run were removed before the second.
  EXPECT_EQ(Records(5).size(), 3);
}

TEST_F(BbsListsTest, ResultMessagesGoLastTextFirstWithTheirValues)
{
  CreateTable("MsgParam");
  CreateTable("MsgFlds");
  CreateTable("ct202403");
  // Field1 asks for the name, Field2 for the month's sum of Ist and Field3 for yesterday's DSaldo.
  // Field4 names code 3, which MsgFlds does not have, and no record is sent for it.
  Exec(QStringLiteral("INSERT INTO MsgParam (Code, Line1, Field1, Line2, Field2, Line3, Field3, Line4, Field4) VALUES"
                      " (1, '', 5, 'HH:MM', 1, '', 9, '', 3)"));
  Exec(QStringLiteral("INSERT INTO MsgFlds (Code, Field) VALUES (1, 'Ist'), (9, 'DSaldo')"));
  // Yesterday is the 4th: the month sums the 1st to the 4th, a correction row aside.
  Exec(QStringLiteral("INSERT INTO ct202403 (CardNr, Datum, Ist, DSaldo, sall, correction) VALUES"
                      " ('7', '20240301', 480, 10, 'F', 'F'), ('7', '20240304', 450, -30, 'F', 'F'),"
                      " ('7', '20240305', 999, 99, 'F', 'F'), ('7', '20240302', 5000, 5000, 'F', 'T'),"
                      " ('11', '20240304', 60, 5, 'F', 'F')"));
  CSimBbs::Edit(kPort, kAddress, [](CSimBbsDevice& device) { device.lists[6] = {{96, "alt"}, {80, "001234"}}; });
  EXPECT_EQ(RunTermOperation(TF_SEND_RESULTS, {&link, QStringLiteral("5"), 6}), 1);
  // Bert's block comes before Anna's, and within a block the texts run from the last line to the
  // first with the card at the end. Anna's Ist is 480 + 450 = 930, without today's 999 and the
  // correction row's 5000. The texts are built with the program's own formatters, so this checks
  // values and order, not the format itself.
  const QStringList expected{
    QStringLiteral("96:") + FormatMinutesByMask(5, QString()),
    QStringLiteral("96:") + FormatAccountByMaskEx(60, QStringLiteral("HH:MM"), 0),
    QStringLiteral("96:Bert"),
    QStringLiteral("80:000777"),
    QStringLiteral("96:") + FormatMinutesByMask(-30, QString()),
    QStringLiteral("96:") + FormatAccountByMaskEx(930, QStringLiteral("HH:MM"), 0),
    QStringLiteral("96:Anna Maria Muster"),
    QStringLiteral("80:001234"),
  };
  EXPECT_EQ(Records(6), expected);
  EXPECT_TRUE(Journal().contains("bertrage Nachrichten (1)..."));
  EXPECT_TRUE(link.statusTexts.contains(QStringLiteral("Nachrichten übertragen\r\n")));
  EXPECT_EQ(RunTaskOperation(TT_SEND_RESULTS, {nullptr, QStringLiteral("5"), 6}), 1);
  EXPECT_EQ(Records(6), expected) << "the old messages are removed first";
}

TEST_F(BbsListsTest, ResultsEndWithZeroOnCancelRefusalAnOldListThatStaysAndWithoutMessages)
{
  EXPECT_EQ(RunTermOperation(TF_SEND_RESULTS, {&link, QStringLiteral("5"), 6}), 0) << "no MsgParam";
  // Without the message table the operation ends before the library gets its first Ordinal2 call.
  EXPECT_TRUE(Calls(QStringLiteral("Ordinal2")).isEmpty());

  CreateTable("MsgParam");
  Exec(QStringLiteral("INSERT INTO MsgParam (Code, Field1) VALUES (1, 5)"));
  link.cancelled = true;
  EXPECT_EQ(RunTermOperation(TF_SEND_RESULTS, {&link, QStringLiteral("5"), 6}), 0);
  EXPECT_EQ(Records(6), QStringList{QStringLiteral("96:Bert")}) << "the text at hand still goes";
  link.cancelled = false;

  // Type 5 is neither a text (96) nor a card (80), so removing the old messages leaves it behind.
  // Nothing may then be sent on top of it.
  CSimBbs::Edit(kPort, kAddress, [](CSimBbsDevice& device) { device.lists[6] = {{5, "fremd"}}; });
  EXPECT_EQ(RunTermOperation(TF_SEND_RESULTS, {&link, QStringLiteral("5"), 6}), 0);
  EXPECT_EQ(Records(6), QStringList{QStringLiteral("5:fremd")});

  CSimBbs::Edit(kPort, kAddress, [](CSimBbsDevice& device) { device.lists[6].clear(); });
  Fail157AfterOpening(CSimBbs::Device(kPort, kAddress).calls + 4); // answer, two removals, count
  EXPECT_EQ(RunTermOperation(TF_SEND_RESULTS, {&link, QStringLiteral("5"), 6}), 0);
  // One call comes from the cancelled run, which still sent Bert's text, and six are the refused
  // tries of this run. The run with the foreign record added none.
  EXPECT_EQ(Calls(QStringLiteral("Ordinal157")).filter(QStringLiteral("4,3,6,")).size(), 1 + 6);
}

TEST_F(BbsListsTest, TheVacationLineIsTheRemainderOfTheCurrentYearNotCut)
{
  CreateTable("MsgParam");
  Exec(QStringLiteral("INSERT INTO MsgParam (Code, Field1) VALUES (1, 18)"));
  Exec(QStringLiteral("UPDATE PersStam SET StartCyc = '20200101', Birthday = '19800515', Entry = '20200101'"));
  EXPECT_EQ(RunTermOperation(TF_SEND_RESULTS, {&link, QStringLiteral("5"), 6}), 1);
  const QStringList records = Records(6);
  // Two persons with one text and one card each. Bert comes first, so records 0 and 2 are the
  // texts and record 1 is his card.
  ASSERT_EQ(records.size(), 4);
  EXPECT_EQ(records[1], QStringLiteral("80:000777"));
  // Only the form of the line is checked: a sign if needed, digits, and two decimals.
  for (const QString& line : {records[0], records[2]})
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^96:R-Urlaub: -?\\d+\\.\\d\\d$")).match(line).hasMatch())
      << line.toStdString();
}

TEST_F(BbsListsTest, TheValuesOfAWeekBegunInThePreviousMonthComeFromBothTables)
{
  CreateTable("ct202403");
  CreateTable("ct202402");
  // The values differ by powers of ten, so a sum shows which days went into it. On Saturday the
  // 2nd the week is 10 + 20 + 100 = 130. Sunday the 25th (1) belongs to the week before, and the
  // 1000 of the day itself is not counted until Sunday the 3rd, which gives 1130. Bert's 7 would
  // show in the last digit.
  Exec(QStringLiteral("INSERT INTO ct202402 (CardNr, Datum, Ist) VALUES ('7', '20240225', 1), ('7', '20240226', 10),"
                      " ('7', '20240229', 20)"));
  Exec(QStringLiteral("INSERT INTO ct202403 (CardNr, Datum, Ist) VALUES ('7', '20240301', 100), ('7', '20240302', 1000),"
                      " ('11', '20240301', 7)"));
  struct Case {
    QDate today;
    int week, month, yesterday;
  };
  // Saturday the 2nd: Monday 26 February to Friday; Sunday the 3rd: to Saturday.
  for (const Case c : {Case{QDate(2024, 3, 2), 130, 100, 100}, Case{QDate(2024, 3, 3), 1130, 1100, 1000}}) {
    SCOPED_TRACE(c.today.toString().toStdString());
    clock.Set(QDateTime(c.today, QTime(6, 0)));
    ProbeBbs term;
    term.SetClock(clock);
    EXPECT_EQ(term.GetWeekSum(QStringLiteral("7"), QStringLiteral("Ist")), c.week);
    EXPECT_EQ(term.GetMonthSum(QStringLiteral("7"), QStringLiteral("Ist")), c.month);
    EXPECT_EQ(term.GetYesterdayValue(QStringLiteral("7"), QStringLiteral("Ist")), c.yesterday);
    // A field name that contains a backtick must give 0 and must not reach the table. The row
    // count at the end of the test confirms that all three rows are still there.
    EXPECT_EQ(term.GetYesterdayValue(QStringLiteral("7"), QStringLiteral("Ist`; DROP TABLE ct202403; --")), 0);
  }
  // Yesterday is Monday 1 April, so both the week and the month begin in April, for which there is
  // no table. The sum is 0 even though the March table has values.
  clock.Set(QDateTime(QDate(2024, 4, 2), QTime(6, 0)));
  ProbeBbs term;
  term.SetClock(clock);
  EXPECT_EQ(term.GetWeekSum(QStringLiteral("7"), QStringLiteral("Ist")), 0) << "no table of yesterday's month";
  EXPECT_EQ(Rows(QStringLiteral("ct202403")), 3);
}

TEST_F(BbsListsTest, RelayParametersAndATextReachTheTerminal)
{
  ProbeBbs term;
  term.SetClock(clock);
  QString code = QStringLiteral("5");
  // The first three digits are the record type, so "033" becomes 33. The rest is the text, and the
  // first one is cut after 19 characters, before " und mehr".
  EXPECT_EQ(term.SendRelayParameters(code, {QStringLiteral("033R1 an 0800 aus 1700 und mehr"), QStringLiteral("034R2")}), 1);
  EXPECT_EQ(Records(5), (QStringList{QStringLiteral("33:R1 an 0800 aus 1700"), QStringLiteral("34:R2")}));
  // The code is passed by reference, so it is set again before the next operation.
  code = QStringLiteral("5");
  EXPECT_EQ(term.SendText(code, QStringLiteral("Grüße")), 1);
  // The text reaches the terminal in Latin-1, one byte for each umlaut. The literal is split
  // because the "e" would otherwise be read as part of the hex number.
  EXPECT_EQ(CSimBbs::Device(kPort, kAddress).texts, QStringList{QString::fromLatin1("Gr\xfc\xdf" "e")});
}

TEST_F(BbsListsTest, AReplayedJournalIsReadAgainLikeTheTerminalsOwnLines)
{
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("db202403.txt"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A journal line is the type, right-aligned in three columns, followed by the data. Replaying
  // strips the three columns but keeps the line end in the record, and the later read has to cope
  // with that.
  file.write("  12403070815001234\n  22403070816000777\n");
  // Closing writes out the buffered lines before the driver opens the same file.
  file.close();
  ApplicationProfile()->setValue(QStringLiteral("Terminals/BbsReplayFile"), path);
  ProbeBbs term;
  term.SetClock(clock);
  QString code = QStringLiteral("5");
  EXPECT_EQ(term.ReplayJournal(code), 1);
  EXPECT_EQ(Records(2), (QStringList{QStringLiteral("1:2403070815001234\n"), QStringLiteral("2:2403070816000777\n")}));
  EXPECT_EQ(Calls(QStringLiteral("Ordinal134")), (QStringList{QStringLiteral("Ordinal134 1"), QStringLiteral("Ordinal134 2")}));
  EXPECT_EQ(Read(), 1);
  // The read takes the list from its end, so 08:16 (8 * 60 + 16 = 496) is stored before 08:15
  // (495).
  EXPECT_EQ(Bookings(QStringLiteral("bk202403")), QStringLiteral("20240307/496/496/11/2/3/4 20240307/495/495/7/1/3/4"));

  ApplicationProfile()->setValue(QStringLiteral("Terminals/BbsReplayFile"), folder.filePath(QStringLiteral("none.txt")));
  code = QStringLiteral("5");
  EXPECT_EQ(term.ReplayJournal(code), 0);
  EXPECT_TRUE(Journal().contains("none.txt l\xe4sst sich nicht \xf6" "ffnen"));
}

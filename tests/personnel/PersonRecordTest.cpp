// What the personnel sheet does to PersStam, without windows: the record
// written whole and read back, the numbers other persons hold, widths,
// rights, new file numbers, and two connections writing one person.

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/SecretCipher.h"
#include "common/data/TableColumns.h"
#include "personnel/PersonCircle.h"
#include "personnel/PersonRecord.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {
// Each test starts with an empty PersStam, no remembered last file number and full rights on the
// personnel data, so counts and new numbers do not depend on the tests before it.
class PersonRecordTest : public DbTest {
protected:
  // The cipher's key lives in the configuration folder: a test's own.
  QTemporaryDir m_config;

  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("PersStam")));
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("GeneralOptions")));
    Exec(QStringLiteral("DELETE FROM PersStam"));
    // This row remembers file numbers already given, even after their persons are deleted; one
    // left by an earlier test would raise what NextFileNr returns.
    Exec(QStringLiteral("DELETE FROM GeneralOptions WHERE id='LastFileNr'"));
    GiveRight(QStringLiteral("MPP001"), 0);
  }

  // A stored person by file number and name, with its record number.
  void TearDown() override { unsetenv("QUORVALIS_CONFIG_DIR"); }

  // Writes the row directly, past SavePerson's checks and without touching LastFileNr. The name is
  // quoted here, but extra goes in as raw SQL assignments, so callers quote its values themselves.
  // The returned number is that of the newest row, as rec_num grows with each insert.
  static int AddPerson(int fileNr, const QString& name, const QString& extra = QString())
  {
    // Name and extra are filled in by one arg call, so a percent sign with a digit inside the name
    // is not taken for a placeholder.
    Exec(QStringLiteral("INSERT INTO PersStam SET filenr=%1, name=%2, startcyc='20240101'%3")
             .arg(fileNr).arg(SqlLiteral(name), extra.isEmpty() ? QString() : QStringLiteral(", ") + extra));
    return Scalar(QStringLiteral("SELECT MAX(rec_num) FROM PersStam")).toInt();
  }

  // The least a record needs to be saved: without startCyc SavePerson answers NoStart.
  static PersonRecord NewRecord(int fileNr, const QString& name)
  {
    PersonRecord record;
    record.fileNr = QString::number(fileNr);
    record.name = name;
    record.startCyc = QStringLiteral("20240101");
    return record;
  }

  static QString Column(int recNo, const char* column)
  {
    return Scalar(QStringLiteral("SELECT `%1` FROM PersStam WHERE rec_num=%2").arg(QString::fromLatin1(column)).arg(recNo));
  }
  static int Rows() { return Scalar(QStringLiteral("SELECT COUNT(*) FROM PersStam")).toInt(); }
};
} // namespace

// Checks both directions: the raw columns show how each value is stored, and a fresh LoadPerson
// shows that it comes back as it was entered.
TEST_F(PersonRecordTest, ANewPersonIsWrittenWholeAndReadBackAsEntered)
{
  PersonRecord record = NewRecord(7, QString::fromUtf8("Müller, Jörg"));
  record.persNr = "P-7";
  record.cardNr = "4711";
  record.accessCard = "99123";
  record.masterRight = true;
  record.jobBookings = false;
  record.inactive = true;
  record.timeGroup = 3;
  record.department = 12;
  record.costCentre = 5;
  record.termGroup = 2;
  record.companyArea = 4;
  record.termStatus = 14;
  record.password = "geheim";
  record.passClient = "5";
  record.passMiddle = " 42";
  record.passMsgGroup = "9";
  record.wageIntern = "12,50";
  record.wageExtern = "20";
  record.vacationBasis = 2;
  record.note = "Notiz";
  record.leave = QString();
  record.entry = "        ";
  PersonRecord loaded;
  // With true the record is added as a new person. SavePerson puts the new record number into
  // record and fills loaded with the stored state.
  const SaveOutcome outcome = SavePerson(record, loaded, true);
  ASSERT_EQ(outcome.status, SaveStatus::Saved) << outcome.error.message.toStdString();
  ASSERT_GT(record.recNo, 0);
  EXPECT_EQ(loaded.recNo, record.recNo);

  // The three parts share one column, each right-aligned to three characters: "5" becomes "  5", "
  // 42" already fits and "9" becomes "  9".
  EXPECT_EQ(Column(record.recNo, "pass"), "  5 42  9");
  // Flags are stored as T or F; joined in the order masterRight, inactive, jobBookings they give
  // true, true, false.
  EXPECT_EQ(Column(record.recNo, "time2") + Column(record.recNo, "disabled") + Column(record.recNo, "injob"), "TTF");
  // The wage is entered with a decimal comma and stored with a point.
  EXPECT_EQ(Column(record.recNo, "free7"), "12.50");
  EXPECT_EQ(Column(record.recNo, "priv"), "14");
  // The terminal password is stored enciphered, never clear.
  const QString stored = Column(record.recNo, "password");
  EXPECT_TRUE(stored.startsWith("QV1:")) << stored.toStdString();
  // If the text cannot be deciphered, the "?" makes the comparison fail instead of reading an
  // empty optional.
  EXPECT_EQ(DecipherSecret(stored).value_or("?"), "geheim");

  PersonRecord back;
  ASSERT_TRUE(LoadPerson(record.recNo, back));
  EXPECT_EQ(back.name, QString::fromUtf8("Müller, Jörg"));
  EXPECT_EQ(back.fileNr, "7");
  EXPECT_EQ(back.password, "geheim");
  // The outer parts may come back padded, so they are trimmed; the middle part is compared as it
  // is, because its leading blank was entered.
  EXPECT_EQ(back.passClient.trimmed() + "|" + back.passMiddle + "|" + back.passMsgGroup.trimmed(), "5| 42|9");
  EXPECT_EQ(std::tuple(back.masterRight, back.inactive, back.jobBookings), std::tuple(true, true, false));
  EXPECT_EQ(std::tuple(back.timeGroup, back.department, back.costCentre, back.termGroup, back.companyArea, back.vacationBasis),
            std::tuple(3, 12, 5, 2, 4, 2));
  EXPECT_TRUE(back.entry.trimmed().isEmpty());
  // Qt treats a null and an empty string as equal here, so either one passes.
  EXPECT_EQ(back.leave, QString());
}

TEST_F(PersonRecordTest, NumbersAnotherPersonHoldsAreFoundInOrderAndOwnNumbersAreNot)
{
  // These three rows are the numbers already taken. File number 9, used by most cases below, is
  // free, so a hit there can only come from the number under test.
  const int other = AddPerson(5, "Anders", "cardnr='123', persnr='1', accesscard='777'");
  AddPerson(6, "Text", "persnr='P1'");
  AddPerson(7, "Nullen", "cardnr='0042'");
  struct Case {
    const char* name;
    const char* cardNr;
    const char* persNr;
    const char* accessCard;
    int fileNr;
    QStringList expected;
  };
  // User numbers are compared by value: "00123" finds the stored "123" and "42" finds "0042",
  // while "420" finds nothing. A zero counts as no number, and a personnel number such as "P1" is
  // not compared although person 6 holds the same text.
  const Case cases[] = {
    {"user number", "123", "", "", 9, {"Benutzernummer"}},
    {"personnel number", "", "1", "", 9, {"Personalnummer"}},
    {"text without a leading number", "", "P1", "", 9, {}},
    {"access card", "", "", "777", 9, {"Kartennummer"}},
    {"file number", "", "", "", 5, {"Systemnr."}},
    {"all in order", "123", "1", "777", 5, {"Benutzernummer", "Personalnummer", "Kartennummer", "Systemnr."}},
    {"zero", "0", "0", "0", 9, {}},
    {"free numbers", "124", "2", "778", 9, {}},
    // The intake finds a card's owner without leading zeros.
    {"user number typed with leading zeros", "00123", "", "", 9, {"Benutzernummer"}},
    {"user number stored with leading zeros", "42", "", "", 9, {"Benutzernummer"}},
    {"leading zeros only, not trailing ones", "420", "", "", 9, {}},
  };
  for (const Case& c : cases) {
    PersonRecord record = NewRecord(c.fileNr, "Neu");
    record.cardNr = c.cardNr;
    record.persNr = c.persNr;
    record.accessCard = c.accessCard;
    QStringList found;
    // The labels are collected in the order they are reported, so the case with all four taken
    // also fixes that order.
    for (const DuplicateNumber& number : CheckDuplicates(record, true))
      found << number.label;
    EXPECT_EQ(found, c.expected) << c.name;
  }
  // Saving a duplicate writes nothing.
  PersonRecord twin = NewRecord(9, "Zwilling");
  twin.cardNr = "123";
  PersonRecord none;
  EXPECT_EQ(SavePerson(twin, none, true).status, SaveStatus::Duplicate);
  // Saving applies the same rule as the check: "042" and the stored "0042" are both 42.
  twin.cardNr = "042";
  EXPECT_EQ(SavePerson(twin, none, true).status, SaveStatus::Duplicate);
  EXPECT_EQ(Rows(), 3);
  // The loaded person saved unchanged does not find itself.
  PersonRecord self;
  ASSERT_TRUE(LoadPerson(other, self));
  // With false the person already exists, and the person's own row must not count as another
  // holder of the numbers 123, 1, 777 and 5.
  EXPECT_TRUE(CheckDuplicates(self, false).empty());
  PersonRecord loaded = self;
  EXPECT_EQ(SavePerson(self, loaded, false).status, SaveStatus::Saved);
}

TEST_F(PersonRecordTest, RefusedRecordsWriteNothing)
{
  const int stored = AddPerson(1, "Erste");
  struct Case {
    const char* name;
    // Spoils one field of a record that is otherwise valid, so the status can only come from that
    // field.
    std::function<void(PersonRecord&)> change;
    SaveStatus status;
    QString label;
  };
  // Each length case is exactly one character over its limit: 31 for 30, 9 for 8 and 14 for 13.
  const Case cases[] = {
    {"no calculation start", [](PersonRecord& r) { r.startCyc.clear(); }, SaveStatus::NoStart, {}},
    {"name over 30", [](PersonRecord& r) { r.name = QString(31, 'x'); }, SaveStatus::TooLong, "Name"},
    {"note over 8", [](PersonRecord& r) { r.note = "123456789"; }, SaveStatus::TooLong, "Notiz"},
    {"password over 13", [](PersonRecord& r) { r.password = QString(14, 'p'); }, SaveStatus::TooLong, "Password"},
  };
  for (const Case& c : cases) {
    PersonRecord record = NewRecord(2, "Zweite");
    c.change(record);
    PersonRecord loaded;
    const SaveOutcome outcome = SavePerson(record, loaded, true);
    EXPECT_EQ(outcome.status, c.status) << c.name;
    // A missing calculation start has no label, as no field is too long; only the length cases
    // look into tooLong.
    if (!c.label.isEmpty()) {
      ASSERT_EQ(outcome.tooLong.size(), 1u) << c.name;
      EXPECT_EQ(outcome.tooLong[0].label, c.label) << c.name;
    }
    EXPECT_EQ(Rows(), 1) << c.name;
  }
  // Below full access nothing is saved or deleted.
  GiveRight(QStringLiteral("MPP001"), 1);
  // Right 1 still lets the person be read; only saving and deleting are refused.
  PersonRecord record;
  ASSERT_TRUE(LoadPerson(stored, record));
  PersonRecord loaded = record;
  record.name = "Anders";
  EXPECT_EQ(SavePerson(record, loaded, false).status, SaveStatus::NoRight);
  EXPECT_FALSE(DeletePerson(loaded));
  EXPECT_EQ(Column(stored, "name"), "Erste");
  // A person deleted meanwhile is reported, never appended again.
  GiveRight(QStringLiteral("MPP001"), 0);
  // The full right is given back first, otherwise the save would end with NoRight before it could
  // notice the missing row.
  Exec("DELETE FROM PersStam");
  EXPECT_EQ(SavePerson(record, loaded, false).status, SaveStatus::NotFound);
  EXPECT_EQ(Rows(), 0);
}

// A new number is one above the larger of two values: the highest filenr in PersStam and the
// highest number remembered outside it.
TEST_F(PersonRecordTest, NewFileNumbersLieAboveEveryNumberEverGiven)
{
  // Without the table nothing is remembered, and numbering starts at 1 instead of failing.
  Exec("DROP TABLE GeneralOptions");
  EXPECT_EQ(NextFileNr(), 1);
  AddPerson(4, "Vier");
  EXPECT_EQ(NextFileNr(), 5);
  // A deleted person's number is not given again: its bookings stay its own.
  PersonRecord record = NewRecord(5, "Fünf");
  PersonRecord loaded;
  ASSERT_EQ(SavePerson(record, loaded, true).status, SaveStatus::Saved);
  ASSERT_TRUE(DeletePerson(loaded));
  // PersStam now holds only number 4, which alone would give 5; the remembered 5 of the deleted
  // person makes it 6.
  EXPECT_EQ(NextFileNr(), 6);
  PersonRecord four;
  ASSERT_TRUE(LoadPerson(Scalar("SELECT rec_num FROM PersStam WHERE filenr=4").toInt(), four));
  ASSERT_TRUE(DeletePerson(four));
  EXPECT_EQ(Rows(), 0);
  // Still 6 with no person left and after an earlier call, so asking for a number does not use it
  // up.
  EXPECT_EQ(NextFileNr(), 6);
}

// SavePerson compares the record with the state loaded earlier and writes only the columns that
// differ, so another workstation's change to a different column survives.
TEST_F(PersonRecordTest, TwoConnectionsChangingOtherColumnsOfOnePersonKeepBoth)
{
  const int recNo = AddPerson(1, "Alt", "email='alt@example.org'");
  PersonRecord record;
  ASSERT_TRUE(LoadPerson(recNo, record));
  // The untouched copy is what the save compares with; it must be taken before record is changed.
  PersonRecord loaded = record;

  CDatabase other;
  QString error;
  ASSERT_TRUE(other.Open(TestConnectionString(DatabaseName()), &error)) << error.toStdString();
  ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE PersStam SET name='Neu' WHERE rec_num=%1").arg(recNo)));

  record.email = "neu@example.org";
  ASSERT_EQ(SavePerson(record, loaded, false).status, SaveStatus::Saved);
  // The record still carries the old name "Alt". Since that equals the loaded copy, the name is
  // not written and the other connection's "Neu" stays.
  EXPECT_EQ(Column(recNo, "name"), "Neu");
  EXPECT_EQ(Column(recNo, "email"), "neu@example.org");
}

TEST_F(PersonRecordTest, TwoWorkstationsAddingOneFileNumberGiveItOnce)
{
  // The other workstation takes the save lock, adds number 1 and commits
  // while this one is already saving its own number 1.
  PersonRecord first = NewRecord(1, "Erste");
  PersonRecord none;
  // This save leaves the LastFileNr row behind, which the other workstation needs as a row to
  // lock. The person is deleted again, the row stays.
  ASSERT_EQ(SavePerson(first, none, true).status, SaveStatus::Saved);
  Exec("DELETE FROM PersStam");
  // Atomic, because one thread sets it and the other polls it.
  std::atomic<bool> locked{false};
  std::thread otherStation([&locked] {
    CDatabase other;
    ASSERT_TRUE(other.Open(TestConnectionString(DatabaseName())));
    CDbTransaction transaction(other);
    Snapshot rows;
    // Locks the row that SavePerson also locks when it adds a person, so the save in the main
    // thread has to wait until this transaction ends.
    ASSERT_TRUE(other.Query(QStringLiteral("SELECT buffer FROM GeneralOptions WHERE id='LastFileNr' FOR UPDATE"), rows));
    ASSERT_TRUE(other.Execute(QStringLiteral("INSERT INTO PersStam SET filenr=2, name='Andere', startcyc='20240101'")));
    // Set only after the lock is held and number 2 is inserted but not committed, so the main
    // thread starts its save right in that gap.
    locked = true;
    // Leaves the main thread time to run into the lock before the commit; with an immediate commit
    // the two saves would hardly overlap.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(transaction.Commit());
  });
  while (!locked)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  PersonRecord mine = NewRecord(2, "Meine");
  PersonRecord loaded;
  const SaveOutcome outcome = SavePerson(mine, loaded, true);
  // Joined before the assertion, because an ASSERT that leaves the test with the thread still
  // joinable would end the whole program.
  otherStation.join();
  // After the wait the save sees the committed number 2 and refuses. Checking for duplicates
  // before taking the lock would miss it.
  ASSERT_EQ(outcome.status, SaveStatus::Duplicate);
  EXPECT_EQ(outcome.duplicates.at(0).label, "Systemnr.");
  // Joins the names of all rows with number 2, so a second holder would show up as "Andere,Meine".
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(name) FROM PersStam WHERE filenr=2"), "Andere");
}

// The same four persons are seen through three circles: everyone, the members of a group, and the
// user's own record.
TEST_F(PersonRecordTest, MovingAndSearchingStayInsideThePersonCircle)
{
  const int a = AddPerson(10, "Adam");
  const int b1 = AddPerson(20, "Berta", "persnr='55'");
  const int b2 = AddPerson(30, "Berta", "disabled='T'");
  const int c = AddPerson(40, "Carl", "cardnr='777'");
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("GroupDef")));
  Exec("DELETE FROM GroupDef");
  // The members are one string of file numbers, each right-aligned to nine characters: here 10 and
  // 40.
  Exec("INSERT INTO GroupDef (code, name, members) VALUES (3, 'G', '       10       40')");

  // This circle is used again in the search cases, after Passgrp has changed, and still covers
  // everyone: a circle keeps the limits it was read with.
  const PersonCircle all = ReadPersonCircle(1, QString());
  // Namesakes stay apart, inactive persons are listed too.
  std::vector<int> listed;
  for (const PersonListEntry& entry : ListCirclePersons(all))
    listed.push_back(entry.recNo);
  EXPECT_EQ(listed, (std::vector<int>{a, b1, b2, c}));
  EXPECT_EQ(NeighbourPerson(all, "20", true), b2);
  EXPECT_EQ(NeighbourPerson(all, "20", false), a);
  // Moving does not wrap round: past the last person the answer is -1.
  EXPECT_EQ(NeighbourPerson(all, "40", true), -1);

  // With slimit 1 the department column names the GroupDef code, here 3. From 10 the next person
  // is then 40, as 20 and 30 are not members.
  Exec("UPDATE Passgrp SET slimit=1, department='3' WHERE sgroup=1");
  const PersonCircle group = ReadPersonCircle(1, QString());
  EXPECT_EQ(NeighbourPerson(group, "10", true), c);
  EXPECT_EQ(NeighbourPerson(group, "40", false), a);
  EXPECT_EQ(ListCirclePersons(group).size(), 2u);

  // With slimit 2 only the person whose file number is passed in remains, here 20; the group left
  // in department no longer counts.
  Exec("UPDATE Passgrp SET slimit=2 WHERE sgroup=1");
  const PersonCircle own = ReadPersonCircle(1, "20");
  // The starting number need not lie in the circle: from 10 the next member is 20.
  EXPECT_EQ(NeighbourPerson(own, "10", true), b1);
  EXPECT_EQ(NeighbourPerson(own, "20", true), -1);

  // Criteria left out stay empty and do not narrow the search; those given must all match, so
  // "bert" with personnel number 55 finds only the first Berta.
  const auto search = [](const char* name, const char* cardNr = "", const char* persNr = "") {
    PersonSearch criteria;
    criteria.name = name;
    criteria.cardNr = cardNr;
    criteria.persNr = persNr;
    return criteria;
  };
  struct Case {
    const char* name;
    PersonSearch search;
    const PersonCircle* circle;
    std::vector<int> hits;
  };
  const Case cases[] = {
    {"every box empty", search(""), &all, {a, b1, b2, c}},
    {"part of a name in any case", search("ERT"), &all, {b1, b2}},
    {"name and personnel number", search("bert", "", "55"), &all, {b1}},
    {"user number", search("", "777"), &all, {c}},
    {"outside the circle", search("berta"), &group, {}},
    {"inside the circle", search(""), &group, {a, c}},
  };
  for (const Case& test : cases) {
    std::vector<int> hits;
    for (const PersonListEntry& entry : SearchPersons(*test.circle, test.search))
      hits.push_back(entry.recNo);
    EXPECT_EQ(hits, test.hits) << test.name;
  }
}

TEST_F(PersonRecordTest, ASaveTheDatabaseRefusesIsReportedAndTheRecordKept)
{
  const int recNo = AddPerson(1, "Alt");
  PersonRecord record;
  ASSERT_TRUE(LoadPerson(recNo, record));
  PersonRecord loaded = record;
  record.name = "Neu";

  // Another workstation holds the person's row past this session's wait.
  CDatabase other;
  ASSERT_TRUE(other.Open(TestConnectionString(DatabaseName())));
  SaveOutcome outcome;
  {
    // The block limits how long the row stays locked: the transaction is never committed and ends
    // with the block, which frees the row for the second save.
    CDbTransaction holding(other);
    Snapshot rows;
    ASSERT_TRUE(other.Query(QStringLiteral("SELECT rec_num FROM PersStam WHERE rec_num=%1 FOR UPDATE").arg(recNo), rows));
    // Set on the test's own connection, so the blocked save gives up after one second instead of
    // fifty.
    Exec("SET SESSION innodb_lock_wait_timeout=1");
    outcome = SavePerson(record, loaded, false);
  }
  // Back to InnoDB's default of 50 seconds, as the session stays in use.
  Exec("SET SESSION innodb_lock_wait_timeout=50");
  EXPECT_EQ(outcome.status, SaveStatus::Failed);
  EXPECT_FALSE(outcome.error.message.isEmpty());
  EXPECT_EQ(Column(recNo, "name"), "Alt");
  EXPECT_EQ(record.name, "Neu");
  // A failed save must not bring loaded up to date. If it already said "Neu", the next save would
  // find no difference and leave "Alt" in the table.
  EXPECT_EQ(loaded.name, "Alt");
  // Once the row is free the same record saves.
  EXPECT_EQ(SavePerson(record, loaded, false).status, SaveStatus::Saved);
  EXPECT_EQ(Column(recNo, "name"), "Neu");
}

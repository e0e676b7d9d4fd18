// Users, cards and fingerprint templates of the type-16 terminals against
// the simulated control: received from one terminal and sent to another for
// both models and either side of firmware 6.60, the template chunks, the
// card rule, names spelled out, enciphered passwords, and the question and
// failures of sending all users.

#include "terminals/NativeTermFixture.h"

#include "common/data/GeneralOptions.h"
#include "common/data/SecretCipher.h"
#include "drivers/TermZkDlg.h"
#include "platform/Profile.h"
#include "platform/SimZkem.h"
#include "platform/TerminalLibraries.h"
#include "support/MessageScript.h"

#include <gtest/gtest.h>

namespace {
const QString kNet = QStringLiteral("10.0.0.9:4370");
const QString kSerial = QStringLiteral("COM2");

class TermZkUsersTest : public NativeTermTest {
protected:
  void SetUp() override
  {
    NativeTermTest::SetUp();
    // Rows left by an earlier test would bring in templates or an RFIDFormat setting that this one
    // did not choose.
    for (const char* table : {"Enrolls", "GeneralOptions"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    // The simulator's devices and call list are static, so they outlive a test unless cleared here
    // and in TearDown.
    CSimZkem::Clear();
    ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("simulated"));
    // Terminal 6 on the network, terminal 7 on COM2; the user number in
    // CardNr, the card in accesscard.
    Exec(QStringLiteral("INSERT INTO TermDef (Code, TermNr, Name, TermType, Telephon, Interface, userid, cardnr) VALUES"
                        " (6, '1', 'Eingang', 16, 'IP=10.0.0.9', '', '0', '1'),"
                        " (7, '2', 'Lager', 16, '', 'COM2', '0', '1')"));
    // User numbers 123 and 124 differ from file numbers 7 and 8 on purpose, so mixing up the two
    // shows. Card 16777217 is 16777216 + 1, which makes a card cut to its low 24 bits come out as
    // 1.
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, accesscard, priv) VALUES"
                        " ('Anna Müller', 7, '123', '1', '0'), ('Jörg Weiß', 8, '124', '16777217', '14')"));
  }
  void TearDown() override
  {
    CSimZkem::Clear();
    NativeTermTest::TearDown();
  }

  static void Install(const QString& connection, int number, bool extended, const QString& firmware,
                      std::vector<CSimZkemUser> users = {})
  {
    CSimZkemDevice device;
    device.connection = connection;
    device.number = number;
    device.extended = extended;
    device.firmware = firmware;
    device.users = std::move(users);
    CSimZkem::Install(device);
  }
  // The pointer leads into the caller's vector and holds only while that vector lives unchanged;
  // null when no user has the number.
  CSimZkemUser* Find(std::vector<CSimZkemUser>& users, const QString& number)
  {
    for (CSimZkemUser& user : users)
      if (user.number == number)
        return &user;
    return nullptr;
  }
  // The ID is the person's FileNr, not the user number. In the column name the first digit is the
  // finger and the second the chunk: Enroll02 is the third chunk of finger 0.
  static QString Enroll(const QString& id, const QString& column)
  {
    return Scalar(QStringLiteral("SELECT `%1` FROM Enrolls WHERE ID = '%2'").arg(column, id));
  }
  // Returns the driver's result: 1 when all were sent, and also when the question is answered with
  // no; 0 when a user failed.
  int SendAll(const QString& code, const QStringList& fileNrs, int answer = IDYES)
  {
    MessageScript boxes;
    // The answer has to be scripted before the driver runs, since the question comes up inside
    // SendAllUsers.
    boxes.Expect(answer, QStringLiteral("Alle Daten werden im Terminal überschrieben!"));
    CTermZkDlg driver;
    driver.SetClock(clock);
    driver.m_pCommDlg = &link;
    return driver.SendAllUsers(code, fileNrs, false);
  }

  RecordingCommLink link;
};

// 600 characters, one letter per expected chunk: 254, 254 and 92. A wrong cut would mix letters
// within a column.
const QString k600 = QString(254, 'a') + QString(254, 'b') + QString(92, 'c');
} // namespace

TEST_F(TermZkUsersTest, UsersReceivedFromOneTerminalReachAnotherWithCardsAndTemplates)
{
  struct Case {
    bool extended;
    const char* firmware;
  };
  for (const Case c : {Case{false, "Ver 6.50"}, Case{false, "Ver 6.60"}, Case{true, "Ver 6.59"}, Case{true, "Ver 6.61"}}) {
    SCOPED_TRACE(c.firmware);
    // The pass before left templates and person 200 behind; with 200 still there, nobody would be
    // created and the journal line about it would be missing.
    Exec(QStringLiteral("DROP TABLE IF EXISTS Enrolls"));
    Exec(QStringLiteral("DELETE FROM PersStam WHERE FileNr NOT IN (7, 8)"));
    link.statusTexts.clear();
    const QString firmware = QString::fromLatin1(c.firmware);
    Install(kSerial, 2, c.extended, firmware,
            {{QStringLiteral("123"), QStringLiteral("Anna"), QStringLiteral("geheim"), 0, true, 4711,
              {{0, k600}, {1, QStringLiteral("F1")}}},
             {QStringLiteral("200"), QStringLiteral("Neu"), QString(), 14, true, 99, {{1, QStringLiteral("only-finger-1")}}}});
    Install(kNet, 1, c.extended, firmware);
    CTermZkDlg receiver;
    receiver.SetClock(clock);
    receiver.m_pCommDlg = &link;
    ASSERT_TRUE(receiver.ReceiveUsers(QStringLiteral("7")));

    // Anna was known by her user number; 200 became a person of its own.
    EXPECT_EQ(Scalar("SELECT CONCAT_WS('/', TRIM(FileNr), accesscard) FROM PersStam WHERE FileNr = 7"), "7/4711");
    // The new person takes the number 200 as FileNr, name and CardNr, not the terminal's name
    // "Neu"; name and CardNr are filled with blanks to ten characters.
    EXPECT_EQ(Scalar("SELECT CONCAT_WS('/', FileNr, Name, CardNr, StartCyc, Time1, accesscard) FROM PersStam"
                     " WHERE CardNr = '200'"),
              "200/200       /200       /20240305/1/99");
    EXPECT_EQ(Enroll("7", "Enroll00"), QString(254, 'a'));
    EXPECT_EQ(Enroll("7", "Enroll02"), QString(92, 'c'));
    EXPECT_EQ(Enroll("7", "Enroll03"), QString());
    EXPECT_EQ(Enroll("7", "Enroll10"), "F1");
    // COALESCE gives '-' for a row whose column is NULL, so this also shows that 200 has a row in
    // Enrolls.
    EXPECT_EQ(Scalar("SELECT COALESCE(Enroll10, '-') FROM Enrolls WHERE ID = '200'"), "-")
      << "finger 0 has no template: the loop ends there";
    const QString stored = Scalar("SELECT password FROM PersStam WHERE FileNr = 7");
    EXPECT_TRUE(stored.startsWith(QLatin1String("QV1:")));
    EXPECT_EQ(DecipherSecret(stored).value_or(QString()), "geheim");
    // The texts are joined first, so a password spread over two of them would be found too.
    EXPECT_FALSE(link.statusTexts.join(QString()).contains(QLatin1String("geheim")));
    EXPECT_TRUE(link.statusTexts.contains(QStringLiteral("Person 200 angelegt.\r\n")));
    EXPECT_TRUE(link.statusTexts.contains(QStringLiteral("Benutzernr.: 123        Kartennr: 4711 \r\n")));

    // People are chosen by FileNr, but arrive under their user number: 7 becomes user 123.
    EXPECT_EQ(SendAll(QStringLiteral("6"), {"7", "200"}), 1);
    CSimZkemDevice sent = CSimZkem::Device(kNet, 1);
    ASSERT_EQ(sent.users.size(), 2u);
    const CSimZkemUser* anna = Find(sent.users, "123");
    ASSERT_TRUE(anna);
    EXPECT_EQ(anna->card, 4711u);
    EXPECT_EQ(anna->password, "geheim");
    // The name comes from PersStam; receiving "Anna" from the other terminal did not overwrite it.
    EXPECT_EQ(anna->name, "Anna Mueller");
    // The three chunks have to be joined again in order to equal k600.
    EXPECT_EQ(anna->templates, (std::map<int, QString>{{0, k600}, {1, QStringLiteral("F1")}}));
    const CSimZkemUser* fresh = Find(sent.users, "200");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->card, 99u);
    EXPECT_TRUE(fresh->templates.empty());
    EXPECT_EQ(sent.timeZones.at(1), "00002359000023590000235900002359000023590000235900002359");
  }
}

TEST_F(TermZkUsersTest, OneUserIsSentWithItsNameSpelledOutAndItsCardByTheRfidSetting)
{
  // Installed once for both passes: the second send must replace user 124, or the count of one
  // below fails.
  Install(kNet, 1, false, "Ver 6.60");
  for (const bool rfid : {false, true}) {
    SCOPED_TRACE(rfid);
    ASSERT_TRUE(WriteGeneralOption(QStringLiteral("RFIDFormat"), rfid ? "1" : "0"));
    CTermZkDlg driver;
    EXPECT_EQ(driver.SendUser(QStringLiteral("6"), QStringLiteral("8")), 1);
    const CSimZkemDevice device = CSimZkem::Device(kNet, 1);
    ASSERT_EQ(device.users.size(), 1u);
    EXPECT_EQ(device.users[0].name, "Joerg Weiss");
    EXPECT_EQ(device.users[0].privilege, 14);
    // With the setting on, the whole number is sent; with it off, 16777217 is reduced to 1.
    EXPECT_EQ(device.users[0].card, rfid ? 16777217u : 1u);
  }
  CTermZkDlg driver;
  EXPECT_EQ(driver.SendUser(QStringLiteral("6"), QStringLiteral("99")), 0) << "nobody of that number";
  EXPECT_EQ(CTermZkDlg::Transliterate("ÄÖÜ äöü ß"), "AeOeUe aeoeue ss");
}

TEST_F(TermZkUsersTest, SendingAllUsersAsksFirstAndGoesOnAfterAFailedUser)
{
  // User 555 is there only to show whether the terminal was cleared.
  Install(kNet, 1, false, "Ver 6.60",
          {{QStringLiteral("555"), QStringLiteral("Alt"), QString(), 0, true, 0, {}}});
  EXPECT_EQ(SendAll(QStringLiteral("6"), {"7", "8"}, IDNO), 1);
  EXPECT_TRUE(link.statusTexts.contains(QStringLiteral("Aktion wurde abgebrochen!\r\n")));
  EXPECT_EQ(CSimZkem::Device(kNet, 1).users.size(), 1u) << "the terminal was not cleared";
  // No library call at all: the question comes before the connection is opened.
  EXPECT_TRUE(CSimZkem::Calls().isEmpty());

  // Open, model, firmware, kind: then clear, access times, Anna's write (7).
  CSimZkem::Edit(kNet, 1, [](CSimZkemDevice& device) { device.faults.refuseCall = 7; });
  // Only the seventh call is refused. Anna's failure makes the result 0, while 124 is still
  // written and 555 is gone through the clearing.
  EXPECT_EQ(SendAll(QStringLiteral("6"), {"7", "8"}), 0);
  const CSimZkemDevice device = CSimZkem::Device(kNet, 1);
  ASSERT_EQ(device.users.size(), 1u);
  EXPECT_EQ(device.users[0].number, "124") << "the person after the failed one is still sent";
  EXPECT_TRUE(link.statusTexts.contains(QStringLiteral("Benutzer 123 konnte nicht geschrieben werden.\r\n")));
}

TEST_F(TermZkUsersTest, UserNumbersThatAreNoPlainNumberOrWhoseFileNrIsTakenAreNotTaken)
{
  // Carla holds FileNr 300 under user number 999, so the terminal's user 300 matches nobody by
  // user number, yet cannot be created under that FileNr.
  Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr) VALUES ('Carla', 300, '999')"));
  Install(kSerial, 2, true, "Ver 6.60",
          {{QStringLiteral("12A"), QStringLiteral("X"), QString(), 0, true, 1, {}},
           {QStringLiteral("300"), QStringLiteral("Y"), QString(), 0, true, 2, {}}});
  CTermZkDlg driver;
  driver.m_pCommDlg = &link;
  // Skipped users do not make the reading fail.
  EXPECT_TRUE(driver.ReceiveUsers(QStringLiteral("7")));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PersStam"), "3");
  // CONCAT_WS leaves out NULL values, so COALESCE is needed to show that card 2 was not given to
  // Carla.
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('/', Name, CardNr, COALESCE(accesscard, '-')) FROM PersStam WHERE FileNr = 300"),
            "Carla/999/-");
  const QString journal = link.statusTexts.join(QString());
  EXPECT_TRUE(journal.contains(QLatin1String("Benutzernummer ist keine Zahl")));
  EXPECT_TRUE(journal.contains(QLatin1String("Personalnummer 300 ist schon vergeben")));
}

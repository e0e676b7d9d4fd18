// The page "Fingerprints" of the personnel sheet against the test server and
// the simulated fingerprint engine: a finger read into a slot lands in its
// chunk columns, a failed reading starts again, a template too long for its
// slot is refused, deleting empties the slot; without the engine the page
// says which setting is missing; two workstations storing the first
// template of a person leave one row.

#include "calc/SyntheticCompany.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "personnel/gui/BioKey.h"
#include "personnel/FingerTemplates.h"
#include "personnel/gui/PersSheet.h"
#include "platform/Journal.h"
#include "platform/Profile.h"
#include "platform/SimZkfpengx.h"
#include "platform/TerminalLibraries.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "TestFrame.h"

#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

namespace {
// Each test starts with empty tables, one person numbered 42 and a simulated engine that records
// its calls and is fed images and templates by hand. OpenSheet shows the personnel sheet on the
// fingerprint page, and the tests click its buttons, feed the engine and then compare colours,
// status text, recorded calls and the columns of Enrolls. The configuration folder has to be
// redirected before the first setting is written, because the choice between simulated and absent
// engine is stored in the profile. The last test goes without the sheet and stores templates over
// two database connections.
class BioKeyTest : public DbTest {
protected:
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    DropAllTables();
    CDbTable table;
    for (const char* name : {"PersStam", "Departm", "Deps", "Cost", "FltGrp", "CompGrp", "TermGroup", "MsgParam",
                             "GeneralOptions", "StaticID", "Enrolls"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("INSERT INTO PersStam SET filenr=42, name='Finger', startcyc='20240101'");
    GiveRight("MPP001", 0);
    g_bServiceAccount = false;
    CSimZkfpengx::Clear();
    Simulate(true);
  }
  void TearDown() override
  {
    CSimZkfpengx::Clear();
    unsetenv("QUORVALIS_CONFIG_DIR");
  }
  static void Simulate(bool on)
  {
    ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting),
                                   on ? QStringLiteral("simulated") : QStringLiteral("absent"));
  }
  // Reads one piece of a template of person 42. The column name joins slot and chunk, both from 0:
  // enroll40 is the first chunk of slot 4, enroll52 the third of slot 5.
  static QString Chunk(int slot, int chunk)
  {
    return Scalar(QStringLiteral("SELECT `%1` FROM Enrolls WHERE ID='42'").arg(TemplateColumn(slot, chunk)));
  }
  // Compares whole entries of the call log. A call without an argument is logged with a trailing
  // blank, which therefore belongs to the searched text.
  static int CallCount(const QString& call) { return int(CSimZkfpengx::Calls().count(call)); }

  QTemporaryDir m_config;
};

// The sheet on person 42 with its page "Fingerprints" shown.
struct OpenSheet {
  OpenSheet()
  {
    sheet.show();
    sheet.ShowPage(4);
  }
  CBioKey& Page() { return static_cast<CBioKey&>(*sheet.Page(4)); }
  void Click(int id) { static_cast<QAbstractButton*>(Page().GetDlgItem(id))->click(); }
  // Three readings of one finger, the third ending the enrolment.
  static void ReadFinger(bool result, const QString& templateText)
  {
    // An image of 4 by 3 points takes 12 bytes, one grey value for each. Two images are enough,
    // since the third reading arrives as the end of the enrolment.
    CSimZkfpengx::FeedImage(4, 3, QByteArray(12, '\x40'));
    CSimZkfpengx::FeedImage(4, 3, QByteArray(12, '\x80'));
    CSimZkfpengx::FeedEnrollEnd(result, templateText);
  }

  // Declared before the sheet, so the frame exists when the sheet is built and is still there when
  // the sheet is destroyed.
  TestFrame frame{std::vector<PersonEntry>{{"42", "Finger"}}};
  CPersSheet sheet;
};

TEST_F(BioKeyTest, AFingerReadIntoASlotIsStoredInItsChunks)
{
  OpenSheet opened;
  CBioKey& page = opened.Page();
  EXPECT_EQ(page.Title(), "Fingerprints");
  for (int slot = 0; slot < kFingerSlots; ++slot)
    EXPECT_EQ(page.SlotColour(slot), CBioKey::kEmptyColour) << slot;
  {
    MessageScript boxes;
    boxes.Expect(IDOK, QString::fromUtf8("Bitte wählen Sie einen Speicherplatz aus!"));
    opened.Click(IDC_BIO_ENROLL);
  }
  // Without a chosen slot the attempt ends before the engine is even started.
  EXPECT_EQ(CallCount("InitEngine "), 0);

  // The button ids follow each other, so adding the slot number, counted from 0, gives its button.
  opened.Click(IDC_BIO_SLOT1 + 3);
  EXPECT_EQ(page.SlotColour(3), CBioKey::kSelectedColour);
  opened.Click(IDC_BIO_ENROLL);
  EXPECT_EQ(page.StatusText(), "Finger auflegen - Lesevorgang 1");
  EXPECT_TRUE(CSimZkfpengx::Calls().contains("SetAlgorithmVersion 10"));
  EXPECT_TRUE(CSimZkfpengx::Calls().contains("SetEnrollCount 3"));
  CSimZkfpengx::FeedImage(4, 3, QByteArray(12, '\x40'));
  CSimZkfpengx::FeedImage(4, 3, QByteArray(12, '\x00'));
  EXPECT_EQ(page.StatusText(), "Finger auflegen - Lesevorgang 3");
  EXPECT_EQ(page.ImageArea(), QRect(150, 40, 4, 3));
  // The second image is all zero bytes, so black shows that the page displays the latest image and
  // not the first.
  EXPECT_EQ(page.Image().pixelColor(0, 0), QColor(0, 0, 0));
  SaveShot(opened.sheet, "pers_sheet_fingerprints");

  // A chunk holds 254 characters: 300 split into 254 in the first column and 46 in the second.
  const QString text = QString(254, u'a') + QString(46, u'b');
  // The setting arrives after the enrolment began with version 10. That the template is still
  // fetched as version 9 shows that it is read at the end of the enrolment.
  Exec("INSERT INTO GeneralOptions (id, buffer) VALUES ('FPALG', '9')");
  CSimZkfpengx::FeedEnrollEnd(true, text);
  EXPECT_TRUE(CSimZkfpengx::Calls().contains("TemplateText 9"));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Enrolls"), "1");
  EXPECT_EQ(Chunk(3, 0), QString(254, u'a'));
  EXPECT_EQ(Chunk(3, 1), QString(46, u'b'));
  for (int chunk = 2; chunk < 6; ++chunk)
    EXPECT_EQ(Chunk(3, chunk), "") << chunk;
  EXPECT_EQ(page.StatusText(), "Daten wurden gespeichert!");
  // Storing clears the choice, so a slot has to be clicked again before the next finger.
  EXPECT_EQ(page.SelectedSlot(), -1);
  EXPECT_EQ(page.SlotColour(3), CBioKey::kFilledColour);
  EXPECT_EQ(CSimZkfpengx::Calls().last(), "EndEnroll ");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Enrolls WHERE ID='42'"), "1");
}

TEST_F(BioKeyTest, AFailedReadingStartsAgainAndATemplateTooLongForItsSlotIsRefused)
{
  OpenSheet opened;
  opened.Click(IDC_BIO_SLOT1 + 1);
  opened.Click(IDC_BIO_ENROLL);
  {
    MessageScript boxes;
    boxes.Expect(IDOK, QStringLiteral("Der Einlesevorgang war fehlerhaft. Bitte noch einmal probieren!"));
    OpenSheet::ReadFinger(false, QString());
  }
  EXPECT_EQ(CallCount("InitEngine "), 1) << "the engine starts once per page";
  // The failed reading begins a second enrolment by itself, on the engine that is already running.
  EXPECT_EQ(CallCount("BeginEnroll "), 2);
  EXPECT_EQ(opened.Page().StatusText(), "Finger auflegen - Lesevorgang 1");

  // Slot 1 holds six chunks: 1524 characters and not one more.
  {
    MessageScript boxes;
    boxes.Expect(IDOK, QString::fromUtf8("1525 Zeichen, höchstens 1524"));
    OpenSheet::ReadFinger(true, QString(1525, u'x'));
  }
  // A template that is too long is not cut to fit: no row is written at all.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Enrolls"), "0");
  EXPECT_FALSE(opened.Page().IsFilled(1));
  // No slot is clicked here: a refused template leaves slot 1 selected, unlike a stored one.
  opened.Click(IDC_BIO_ENROLL);
  OpenSheet::ReadFinger(true, QString(1524, u'x'));
  EXPECT_EQ(Chunk(1, 5), QString(254, u'x'));
  // Slot 0 takes a seventh chunk.
  opened.Click(IDC_BIO_SLOT1);
  opened.Click(IDC_BIO_ENROLL);
  // Seven chunks of 254 make 1778 characters, which slot 1 would refuse.
  OpenSheet::ReadFinger(true, QString(1778, u'y'));
  EXPECT_EQ(Chunk(0, 6), QString(254, u'y'));
  EXPECT_TRUE(opened.Page().IsFilled(0));
  EXPECT_TRUE(opened.Page().IsFilled(1));
}

TEST_F(BioKeyTest, DeletingEmptiesTheSlotAndBlankChunksDoNotFillOne)
{
  // This also creates the row for person 42, which the update below needs. 300 characters fill the
  // first chunk and part of the second.
  ASSERT_EQ(StoreFingerTemplate("42", 2, QString(300, u'z')), TemplateStore::Stored);
  // Slot 4 holds only a chunk beginning with three blanks, slot 5 text in
  // its third chunk.
  Exec("UPDATE Enrolls SET enroll40='   x', enroll52='t' WHERE ID='42'");
  OpenSheet opened;
  CBioKey& page = opened.Page();
  EXPECT_EQ(page.SlotColour(2), CBioKey::kFilledColour);
  EXPECT_EQ(page.SlotColour(4), CBioKey::kEmptyColour);
  EXPECT_EQ(page.SlotColour(5), CBioKey::kFilledColour);
  {
    MessageScript boxes;
    boxes.Expect(IDOK, QString::fromUtf8("Bitte wählen Sie einen Speicherplatz aus!"));
    // The sheet's delete button acts on the active page. Without a chosen slot it only brings the
    // message, and the stored template stays.
    opened.sheet.RunButton(IDC_PERS_DELETE);
  }
  EXPECT_EQ(Chunk(2, 0), QString(254, u'z'));
  opened.Click(IDC_BIO_SLOT1 + 2);
  opened.sheet.RunButton(IDC_PERS_DELETE);
  // All six columns of the slot are emptied, not just the two that held text, while slot 5 in the
  // same row keeps its own.
  for (int chunk = 0; chunk < 6; ++chunk)
    EXPECT_EQ(Chunk(2, chunk), "") << chunk;
  EXPECT_EQ(Chunk(5, 2), "t");
  EXPECT_EQ(page.SlotColour(2), CBioKey::kEmptyColour);
  EXPECT_EQ(page.SelectedSlot(), -1);
  EXPECT_EQ(opened.sheet.ActivePage(), &page);
}

TEST_F(BioKeyTest, ReadOnlyUsersCannotReadOrDeleteFingers)
{
  ASSERT_EQ(StoreFingerTemplate("42", 2, QStringLiteral("abc")), TemplateStore::Stored);
  // The digit 1 makes the user read-only and has to be set before the sheet opens, as the button's
  // state is checked right after.
  GiveRight("MPP001", 1);
  OpenSheet opened;
  EXPECT_FALSE(opened.Page().GetDlgItem(IDC_BIO_ENROLL)->isEnabled());
  // A slot can still be chosen without the right, so the deletion is refused for the missing right
  // and not for a missing choice.
  opened.Click(IDC_BIO_SLOT1 + 2);
  opened.sheet.RunButton(IDC_PERS_DELETE);
  EXPECT_EQ(Chunk(2, 0), "abc");
  EXPECT_EQ(CallCount("InitEngine "), 0);
}

// Without the engine every attempt fails with the line naming the setting,
// journalled once; a reader attached later is started by the next attempt.
TEST_F(BioKeyTest, WithoutTheEngineTheStatusNamesTheSettingAndTheNextAttemptStartsAgain)
{
  // Counts how often the engine's name occurs in the journal file, 0 if it cannot be opened. Only
  // the difference to the earlier count is used, so older entries do no harm.
  const auto journalCount = [] {
    QFile journal(JournalPath());
    return journal.open(QIODevice::ReadOnly) ? int(journal.readAll().count("CZkfpengx")) : 0;
  };
  const int before = journalCount();
  {
    Simulate(false);
    OpenSheet opened;
    opened.Click(IDC_BIO_SLOT1);
    opened.Click(IDC_BIO_ENROLL);
    opened.Click(IDC_BIO_ENROLL);
    EXPECT_TRUE(opened.Page().StatusText().startsWith("Initialisierung fehlerhaft!"));
    EXPECT_TRUE(opened.Page().StatusText().contains("Terminals/Libraries"));
    SaveShot(opened.sheet, "pers_sheet_fingerprints_absent");
  }
  EXPECT_EQ(journalCount(), before + 1);

  Simulate(true);
  // Now the library is there but its start fails. The status is then the bare message, without the
  // hint at the setting.
  CSimZkfpengx::Install({false, 0});
  OpenSheet opened;
  opened.Click(IDC_BIO_SLOT1);
  opened.Click(IDC_BIO_ENROLL);
  EXPECT_EQ(opened.Page().StatusText(), "Initialisierung fehlerhaft!");
  CSimZkfpengx::Install({});
  opened.Click(IDC_BIO_ENROLL);
  // A failed start is not remembered as done: the same page tries again and succeeds once the
  // reader is there.
  EXPECT_EQ(CallCount("InitEngine "), 2);
  EXPECT_EQ(opened.Page().StatusText(), "Finger auflegen - Lesevorgang 1");
}

// Another workstation stores the person's first template meanwhile: both
// templates land in one row.
TEST_F(BioKeyTest, TwoWorkstationsStoringAFirstTemplateKeepOneRow)
{
  CDatabase other;
  ASSERT_TRUE(other.Open(theDatabase.ConnectionString()));
  // The second connection keeps its insert uncommitted, so the store below runs into its lock.
  ASSERT_TRUE(other.Execute("START TRANSACTION"));
  Snapshot none;
  ASSERT_TRUE(other.Query("SELECT rec_num FROM Enrolls WHERE ID='42' LIMIT 1 FOR UPDATE", none));
  ASSERT_TRUE(other.Execute("INSERT INTO Enrolls SET ID='42', enroll10='first'"));
  // Fetched before the thread starts, because afterwards this connection is busy with the waiting
  // statement.
  const QString session = SessionId(theDatabase);
  // The store blocks the test's own thread, so the commit has to come from another one. It waits
  // until the session is seen waiting for the lock, which makes sure that the two really overlap.
  std::thread workstation([&] {
    WaitForLockWait(session);
    other.Execute("COMMIT");
  });
  const TemplateStore stored = StoreFingerTemplate("42", 7, QStringLiteral("second"));
  workstation.join();
  EXPECT_EQ(stored, TemplateStore::Stored);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Enrolls"), "1");
  // Column enroll10 is slot 1, chunk 0; the second template goes into slot 7 of the same row.
  EXPECT_EQ(Chunk(1, 0), "first");
  EXPECT_EQ(Chunk(7, 0), "second");
}
} // namespace

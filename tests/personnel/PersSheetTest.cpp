// The personnel sheet as a user works it, against the test server: opening
// it, creating, copying, finding, changing and deleting persons, page 2's
// dates, rights, the editors beside the combos and the card reader.

#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/gui/DayProgSelectDlg.h"
#include "common/gui/MaskedEdit.h"
#include "personnel/gui/DepartmentDlg.h"
#include "personnel/gui/PersPage1.h"
#include "personnel/gui/PersPage2.h"
#include "personnel/gui/PersSheet.h"
#include "personnel/gui/PersonnelWindows.h"
#include "platform/Profile.h"
#include "shell/PersonnelSheet.h"
#include "terminals/TermTransport.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/RefusalTold.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "TestFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {
// Fixture for the tests below. Each starts with an empty PersStam, its own configuration directory
// and the right MPP001 at 0, which leaves the sheet editable. The lookup tables are filled once
// and shared by the whole suite, so a test that adds a row there has to take it out again.
class PersSheetTest : public DbTest {
protected:
  QTemporaryDir m_config;

  // Hides the base class's function of the same name, so the base version runs only because it is
  // called here, before the first table is opened.
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    // A failed ASSERT leaves this function at once, so the inserts below run only when all these
    // tables could be opened.
    for (const char* name : {"PersStam", "Departm", "Deps", "Cost", "FltGrp", "CompGrp", "TermGroup", "MsgParam",
                             "GeneralOptions", "StaticID"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    Exec("INSERT INTO Departm (code, name) VALUES (3, 'Gleitzeit'), (4, 'Schicht')");
    // The tests check these codes as stored: a person with dptmt=1 must show "Einkauf", and
    // choosing "Werk" from Cost must write 2.
    Exec("INSERT INTO Deps (code, name) VALUES (1, 'Einkauf'), (2, 'Verkauf')");
    Exec("INSERT INTO Cost (code, name) VALUES (2, 'Werk'), (6, 'Büro')");
    Exec("INSERT INTO FltGrp (code, name) VALUES (5, 'Mandant A')");
    Exec("INSERT INTO CompGrp (code, name) VALUES (7, 'Nord')");
    Exec("INSERT INTO TermGroup (code, name) VALUES (8, 'Halle')");
    Exec("INSERT INTO MsgParam (code, name) VALUES (9, 'Meldungen')");
  }
  void SetUp() override
  {
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    Exec("DELETE FROM PersStam");
    // A last file number left by an earlier test could shift the numbers the tests expect, such as
    // 5 for the person created after number 4.
    Exec("DELETE FROM GeneralOptions WHERE id='LastFileNr'");
    // Set anew for each test because the read-only test gives the same right the value 1.
    GiveRight("MPP001", 0);
    g_bServiceAccount = false;
  }
  // Runs before m_config is destroyed and its directory removed, so the variable never names a
  // directory that is gone.
  void TearDown() override { unsetenv("QUORVALIS_CONFIG_DIR"); }

  // Inserts a person whose start is fixed at 1 January 2024, shown on page 1 as 01.01.24. The
  // extra text is spliced in as raw SQL assignments, for example "dptmt=1, cost='2'", so the
  // caller quotes its values and must not name startcyc a second time.
  static int AddPerson(int fileNr, const QString& name, const QString& extra = QString())
  {
    // The second arg call takes both strings and fills %2 and %3 in one pass, so a name that
    // itself contains "%3" is not expanded.
    Exec(QStringLiteral("INSERT INTO PersStam SET filenr=%1, name=%2, startcyc='20240101'%3")
             .arg(fileNr).arg(SqlLiteral(name), extra.isEmpty() ? QString() : ", " + extra));
    return Scalar("SELECT MAX(rec_num) FROM PersStam").toInt();
  }
  // Reads one field of the person with this file number straight from the database, past the
  // sheet. The backticks are needed because `leave` is a reserved word in MySQL.
  static QString Column(int fileNr, const char* column)
  {
    return Scalar(QStringLiteral("SELECT `%1` FROM PersStam WHERE filenr=%2").arg(column).arg(fileNr));
  }

  // The casts in these helpers are unchecked, so the id must belong to a control of that very type
  // on the page or dialog passed in.
  static QLineEdit* Edit(CAppDialog& page, int id) { return static_cast<QLineEdit*>(page.GetDlgItem(id)); }
  static QComboBox* Combo(CAppDialog& page, int id) { return static_cast<QComboBox*>(page.GetDlgItem(id)); }
  static QAbstractButton* Button(CAppDialog& dialog, int id) { return static_cast<QAbstractButton*>(dialog.GetDlgItem(id)); }
  // Qt ignores click() on a disabled button, so a step using this also depends on the button being
  // enabled at that moment.
  static void Click(CAppDialog& dialog, int id) { Button(dialog, id)->click(); }
  // Chooses an entry as the user does.
  static void Choose(CAppDialog& page, int id, const QString& text)
  {
    QComboBox* combo = Combo(page, id);
    const int index = combo->findText(text);
    // Ends only this helper, not the calling test, which goes on with the old selection and a
    // recorded failure.
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // sent by hand for handlers that listen to it.
    emit combo->activated(index);
  }
  static CPersPage1& Page1(CPersSheet& sheet) { return static_cast<CPersPage1&>(*sheet.Page(0)); }
  static CPersPage2& Page2(CPersSheet& sheet) { return static_cast<CPersPage2&>(*sheet.Page(1)); }
};
} // namespace

// The sheet runs modally inside RunPersonnelSheet, so what happens in it is scripted beforehand in
// the lambda. The checks after the call see the state once the sheet has closed.
TEST_F(PersSheetTest, TheCommandOpensTheSheetOnTheCurrentPersonAndBeendenClosesWithoutSaving)
{
  AddPerson(10, "Adam");
  AddPerson(20, "Berta");
  // Berta is handed to the frame as the current person. Adam comes first by name and by number, so
  // a sheet that ignored the frame would be noticed.
  TestFrame frame(std::vector<PersonEntry>{{"20", "Berta"}});
  RegisterPersonnelWindows();
  ModalScript dialogs;
  dialogs.Expect<CPersSheet>([](CPersSheet& sheet) {
    sheet.show();
    auto* pages = static_cast<QListWidget*>(sheet.GetDlgItem(IDC_PERS_PAGES));
    ASSERT_EQ(pages->count(), 6);
    EXPECT_EQ(pages->item(0)->text(), "Systemdaten");
    EXPECT_EQ(pages->item(1)->text(), "Pers. Daten");
    EXPECT_EQ(pages->item(2)->text(), "ZG-Wechsel");
    EXPECT_EQ(pages->item(3)->text(), "Urlaubskonto");
    EXPECT_EQ(pages->item(4)->text(), "Fingerprints");
    EXPECT_EQ(pages->item(5)->text(), QString::fromUtf8("Kostenträger"));
    EXPECT_EQ(Combo(Page1(sheet), IDC_PERS1_NAME)->currentText(), "Berta");
    EXPECT_EQ(Edit(Page1(sheet), IDC_PERS1_FILENR)->text(), "20");
    EXPECT_FALSE(Edit(Page1(sheet), IDC_PERS1_FILENR)->isEnabled());
    // Nothing has been changed yet. The e-mail typed further down is what enables the button.
    EXPECT_FALSE(Button(sheet, IDOK)->isEnabled());
    SaveShot(sheet, "pers_sheet_page1");
    sheet.ShowPage(1);
    SaveShot(sheet, "pers_sheet_page2");
    sheet.ShowPage(0);
    Edit(Page1(sheet), IDC_PERS1_EMAIL)->setText("b@example.org");
    EXPECT_TRUE(Button(sheet, IDOK)->isEnabled());
    Click(sheet, IDCANCEL);
  });
  QString last;
  ASSERT_TRUE(RunPersonnelSheet(nullptr, last));
  EXPECT_EQ(last, "20");
  // The e-mail was typed but the sheet was left by cancelling, so the row must still have none.
  EXPECT_EQ(Column(20, "email"), "");
  // Puts an empty registration in place, so the one made for this test is not left to those that
  // follow.
  RegisterPersonnelSheet({});
}

// Follows one sheet through its whole cycle. The steps build on each other: person 4 is there from
// the start, 5 is created, 6 is copied from 4, then 5 is changed and finally deleted.
TEST_F(PersSheetTest, APersonIsCreatedCopiedChangedAndDeleted)
{
  // Department 1, cost 2 and time1 3 are all different, so the copy made later shows for each
  // value that it reached the right column.
  AddPerson(4, "Alt", "dptmt=1, cost='2', time1=3");
  TestFrame frame;
  CPersSheet sheet;
  sheet.show();
  CPersPage1& page = Page1(sheet);
  EXPECT_EQ(Combo(page, IDC_PERS1_DEPARTMENT)->currentText(), "Einkauf");

  // New: the next file number, empty boxes; saved once a start is entered.
  Click(sheet, IDC_PERS_ADD);
  EXPECT_EQ(Edit(page, IDC_PERS1_FILENR)->text(), "5");
  EXPECT_EQ(Combo(page, IDC_PERS1_NAME)->currentText(), "");
  Combo(page, IDC_PERS1_NAME)->setEditText("Neu");
  Edit(page, IDC_PERS1_CARDNR)->setText("00420");
  {
    MessageScript messages;
    // The start is still empty, so this first save must be refused; the count below shows that no
    // partial row was written.
    messages.Expect(IDOK, "Fehlerhafte Eingabe");
    Click(sheet, IDOK);
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PersStam"), "1");
  Edit(page, IDC_PERS1_STARTCYC)->setText("01.02.24");
  Click(sheet, IDOK);
  EXPECT_TRUE(sheet.isVisible());  // OK never closes
  EXPECT_FALSE(Button(sheet, IDOK)->isEnabled());
  EXPECT_EQ(Column(5, "name"), "Neu");
  EXPECT_EQ(Column(5, "startcyc"), "20240201");
  // Leading zeros of the user number are dropped when it is stored: "00420" becomes "420".
  EXPECT_EQ(Column(5, "cardnr"), "420");

  // Copy: the organisation and start of the shown person, a new number.
  Choose(page, IDC_PERS1_NAME, "Alt");
  Click(page, IDC_PERS1_COPY);
  EXPECT_EQ(Edit(page, IDC_PERS1_FILENR)->text(), "6");
  EXPECT_EQ(Combo(page, IDC_PERS1_NAME)->currentText(), "");
  EXPECT_EQ(Edit(page, IDC_PERS1_CARDNR)->text(), "");
  Combo(page, IDC_PERS1_NAME)->setEditText("Kopie");
  Click(sheet, IDOK);
  // Four columns joined into one check: the name "Kopie", then department 1, cost 2 and time1 3
  // taken from "Alt".
  EXPECT_EQ(Column(6, "name") + Column(6, "dptmt") + Column(6, "cost") + Column(6, "time1"), "Kopie123");

  // Found by the name list and changed: only this person's row.
  Choose(page, IDC_PERS1_NAME, "Neu");
  EXPECT_EQ(Edit(page, IDC_PERS1_FILENR)->text(), "5");
  Choose(page, IDC_PERS1_DEPARTMENT, "<keine>");
  Choose(page, IDC_PERS1_COST, "Werk");
  Click(sheet, IDOK);
  // "<keine>" is stored as department 0 and "Werk" as cost 2, which joined give "02".
  EXPECT_EQ(Column(5, "dptmt") + Column(5, "cost"), "02");
  EXPECT_EQ(Column(4, "name"), "Alt");

  // A search begun and ended shows again what was typed before.
  Edit(page, IDC_PERS1_PERSNR)->setText("P9");
  Click(page, IDC_PERS1_SEARCH);
  EXPECT_EQ(Edit(page, IDC_PERS1_PERSNR)->text(), "");
  Click(page, IDC_PERS1_SEARCH);
  EXPECT_EQ(Edit(page, IDC_PERS1_PERSNR)->text(), "P9");
  // Saved after the search was ended, to show that the sheet is back on person 5 and that the
  // restored text still counts as a change.
  Click(sheet, IDOK);
  EXPECT_EQ(Column(5, "persnr"), "P9");

  // Deleted after asking; the list shows its first person.
  MessageScript messages;
  messages.Expect(IDYES, "wirklich gelöscht");
  Click(sheet, IDC_PERS_DELETE);
  // Only 5 is gone. Of the remaining "Alt" and "Kopie", the first by name is shown next.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(filenr ORDER BY filenr) FROM PersStam"), "4,6");
  EXPECT_EQ(Combo(page, IDC_PERS1_NAME)->currentText(), "Alt");
  EXPECT_EQ(Combo(page, IDC_PERS1_NAME)->count(), 2);
}

TEST_F(PersSheetTest, DuplicatesAndBadEntriesAreRefusedAndTheFormKept)
{
  AddPerson(1, "Erste", "cardnr='77'");
  TestFrame frame;
  CPersSheet sheet;
  sheet.show();
  CPersPage1& page = Page1(sheet);
  Click(sheet, IDC_PERS_ADD);
  Combo(page, IDC_PERS1_NAME)->setEditText("Zweite");
  Edit(page, IDC_PERS1_STARTCYC)->setText("01.01.24");
  // "077" must collide with the stored "77", since user numbers are compared without their leading
  // zeros.
  Edit(page, IDC_PERS1_CARDNR)->setText("077");
  {
    MessageScript messages;
    messages.Expect(IDOK, "Benutzernummer exisitert bereits");
    Click(sheet, IDOK);
  }
  // One bad entry: the field it goes into, the text typed and a part of the message expected.
  struct Case {
    const char* name;
    int id;
    QString text;
    const char* message;
  };
  const Case cases[] = {
    {"no real start date", IDC_PERS1_STARTCYC, "31.02.24", "Berechnungsbeginn"},
    {"user number with letters", IDC_PERS1_CARDNR, "10ab", "Fehlerhafte Eingabe"},
    {"name too long", IDC_PERS1_EMAIL, QString(101, 'e'), "E-Mail"},
  };
  // A free number removes the duplicate, so in the loop only the entry under test can stop the
  // save.
  Edit(page, IDC_PERS1_CARDNR)->setText("78");
  for (const Case& c : cases) {
    const QString before = Edit(page, c.id)->text();
    Edit(page, c.id)->setText(c.text);
    MessageScript messages;
    messages.Expect(IDOK, c.message);
    Click(sheet, IDOK);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PersStam"), "1") << c.name;
    EXPECT_EQ(Edit(page, c.id)->text(), c.text) << c.name;  // nothing typed is lost
    // Puts the good text back, so the next case fails for its own reason alone and the save after
    // the loop can succeed.
    Edit(page, c.id)->setText(before);
  }
  Click(sheet, IDOK);
  // The form refused several times is now stored complete, under file number 2, the next after
  // "Erste".
  EXPECT_EQ(Column(2, "name"), "Zweite");
}

// With a right taken from the program's account, a change on "Systemdaten"
// or "Pers. Daten" and a deletion the server refuses are journalled with
// the server's message, and the box says in German that the server refused
// and that the journal names why, not the driver's text; the row stays as
// stored and the form keeps what was typed.
TEST_F(PersSheetTest, AStoreTheServerRefusesIsJournalledAndToldInGerman)
{
  AddPerson(1, "Anna", "street='Weg 1'");
  TestFrame frame;
  CPersSheet sheet;
  sheet.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
  // Works with real mouse and key events: selects the page by its caption, appends the text to
  // what the field already holds and clicks OK.
  const auto typeInto = [&sheet](const char* page, int id, const char* text) {
    auto* pages = static_cast<QListWidget*>(sheet.GetDlgItem(IDC_PERS_PAGES));
    // value(0) gives a null pointer when no caption matches, which the next line catches.
    const QListWidgetItem* item = pages->findItems(QString::fromUtf8(page), Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr) << page;
    // The item's rectangle is in viewport coordinates and the viewport receives the mouse events,
    // so the click goes there and not to the list itself.
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(item).center());
    QLineEdit* edit = Edit(*sheet.Page(pages->row(item)), id);
    QTest::mouseClick(edit, Qt::LeftButton);
    // Moves the cursor behind the existing text, so typing "a" turns "Weg 1" into "Weg 1a".
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QString::fromLatin1(text));
    QTest::mouseClick(Button(sheet, IDOK), Qt::LeftButton);
  };
  // Each case names the privilege concerned, the action, the answers to the boxes in order, the
  // German text and the server's message. The deletion needs two answers: IDYES to the question,
  // then IDOK to the refusal.
  const RefusedStore cases[] = {
    {"Systemdaten", "UPDATE", [&] { typeInto("Systemdaten", IDC_PERS1_EMAIL, "anna@example.org"); }, {IDOK},
     "Die Person konnte nicht gespeichert werden.", "UPDATE command denied"},
    {"Pers. Daten", "UPDATE", [&] { typeInto("Pers. Daten", IDC_PERS2_STREET, "a"); }, {IDOK},
     "Die Person konnte nicht gespeichert werden.", "UPDATE command denied"},
    {"deletion", "DELETE", [&] { QTest::mouseClick(Button(sheet, IDC_PERS_DELETE), Qt::LeftButton); },
     {IDYES, IDOK}, "Die Person konnte nicht gelöscht werden.", "DELETE command denied"},
  };
  // All cases use the same sheet, so the e-mail refused in the first is still in the form during
  // the second and the deletion.
  for (const RefusedStore& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefusalTold(c);
    // CONCAT_WS leaves out NULL values, so without IFNULL a missing e-mail would give "1/Anna/Weg
    // 1" instead of an empty place between two slashes.
    EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', filenr, name, IFNULL(email, ''), street)) FROM PersStam"),
              "1/Anna//Weg 1");
  }
  EXPECT_EQ(Edit(Page1(sheet), IDC_PERS1_EMAIL)->text(), "anna@example.org");
  EXPECT_EQ(Edit(Page2(sheet), IDC_PERS2_STREET)->text(), "Weg 1a");
}

// A clerk clicks into the filled start and types a date over it: the date
// typed is stored, a four-digit year whole; a text that is no date is
// refused naming the field, nothing stored, the focus on the field.
TEST_F(PersSheetTest, TheStartTypedOverIsStoredAsTypedOrRefused)
{
  AddPerson(1, "Erste");
  TestFrame frame;
  CPersSheet sheet;
  sheet.show();
  // The focus is checked below, and Qt reports a focus widget only while a window of the
  // application is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
  QLineEdit* start = Edit(Page1(sheet), IDC_PERS1_STARTCYC);
  ASSERT_EQ(start->text(), "01.01.24");
  // Clicks near the right edge, behind the text, and types without selecting or deleting anything
  // first. The old date must still give way completely to the new one.
  const auto typeOver = [start](const char* typed) {
    QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(start->width() - 4, start->height() / 2));
    QTest::keyClicks(start, QString::fromLatin1(typed));
  };
  const std::pair<const char*, const char*> stored[] = {{"15.12.26", "20261215"}, {"30.11.2026", "20261130"}};
  for (const auto& [typed, date] : stored) {
    typeOver(typed);
    Click(sheet, IDOK);
    EXPECT_EQ(Column(1, "startcyc"), date) << typed;
  }
  // A day that does not exist, a year of three digits, and a real date whose year 1985 the field
  // does not accept when typed in full.
  for (const char* typed : {"31.02.26", "30.11.202", "30.11.1985"}) {
    typeOver(typed);
    EXPECT_EQ(start->text(), typed);
    MessageScript messages;
    messages.Expect(IDOK, QString::fromUtf8("Berechnungsbeginn: „%1“ ist kein gültiges Datum").arg(typed));
    Click(sheet, IDOK);
    // Still the date from the last successful save above, so none of the refused texts got
    // through.
    EXPECT_EQ(Column(1, "startcyc"), "20261130") << typed;
    EXPECT_TRUE(sheet.isVisible()) << typed;
    EXPECT_EQ(QApplication::focusWidget(), start) << typed;
  }
  SaveShot(sheet, "pers_sheet_start_refused");
}

// A start the field shows with two digits of another century is stored
// back unchanged when the clerk saves another change of the person, and a
// copy of the person takes it whole. Once the field is emptied it is
// forgotten: a new person's start typed as 01.01.85 is 2085, as in every
// date field.
TEST_F(PersSheetTest, AnUnchangedOrCopiedStartKeepsItsYearAndATypedOneIsReadAsTyped)
{
  AddPerson(1, "Erste");
  // AddPerson always writes its own start, so the one from 1985 is set afterwards.
  Exec("UPDATE PersStam SET startcyc='19850101' WHERE filenr=1");
  TestFrame frame;
  CPersSheet sheet;
  sheet.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
  CPersPage1& page = Page1(sheet);
  QLineEdit* start = Edit(page, IDC_PERS1_STARTCYC);
  ASSERT_EQ(start->text(), "01.01.85");
  // Saved twice, because the first save must not make the sheet forget the full year: a "01.01.85"
  // read anew from the field would become 2085.
  for (const char* email : {"erste@example.org", "e@example.org"}) {
    QLineEdit* mail = Edit(page, IDC_PERS1_EMAIL);
    mail->setFocus();
    mail->selectAll();
    QTest::keyClicks(mail, QString::fromLatin1(email));
    Click(sheet, IDOK);
    EXPECT_EQ(Column(1, "email"), email);
    EXPECT_EQ(Column(1, "startcyc"), "19850101") << email;
  }

  // A new person empties the start, and with it the year remembered for "Erste". The same eight
  // characters typed below therefore mean 2085.
  Click(sheet, IDC_PERS_ADD);
  ASSERT_EQ(start->text(), "");
  Combo(page, IDC_PERS1_NAME)->setEditText("Neu");
  QTest::mouseClick(start, Qt::LeftButton);
  QTest::keyClicks(start, "01.01.85");
  Click(sheet, IDOK);
  EXPECT_EQ(Column(2, "startcyc"), "20850101");

  Choose(page, IDC_PERS1_NAME, "Erste");
  Click(page, IDC_PERS1_COPY);
  // Shows the same text as the typed start of person 2, yet it comes from the stored 1985; the
  // check below tells the two apart by the year written.
  EXPECT_EQ(start->text(), "01.01.85");
  Combo(page, IDC_PERS1_NAME)->setEditText("Kopie");
  Click(sheet, IDOK);
  EXPECT_EQ(Column(3, "name") + " " + Column(3, "startcyc"), "Kopie 19850101");
}

TEST_F(PersSheetTest, PersonalDatesAreStoredOnlyWhenRealAndARefusedYearStopsTheSave)
{
  AddPerson(1, "Erste", "`leave`='20231231', birthday='19800101'");
  TestFrame frame;
  CPersSheet sheet;
  sheet.show();
  // Page 1 alone stores nothing of page 2.
  Combo(Page1(sheet), IDC_PERS1_NAME)->setEditText("Eins");
  Click(sheet, IDOK);
  // Page 2 has not been opened yet, so its dates must come through the save as they were and not
  // be overwritten with empty fields.
  EXPECT_EQ(Column(1, "birthday") + "|" + Column(1, "leave"), "19800101|20231231");

  ASSERT_TRUE(sheet.ShowPage(1));
  CPersPage2& page = Page2(sheet);
  EXPECT_EQ(Edit(page, IDC_PERS2_BIRTHDAY)->text(), "01.01.1980");
  // An empty date field still shows the points of its mask, with blanks where the digits go.
  EXPECT_EQ(Edit(page, IDC_PERS2_ENTRY)->text(), "  .  .    ");
  struct Case {
    const char* name;
    int id;
    const char* typed;
    const char* message;
  };
  // The first text is padded with two blanks to the full ten places of the mask, the way a year of
  // two digits looks in the field.
  const Case refused[] = {
    {"two-digit year", IDC_PERS2_BIRTHDAY, "01.01.85  ", "Falsche Jahreszahl"},
    {"no real day", IDC_PERS2_ENTRY, "31.02.2020", "Fehlerhafte Eingabe"},
    {"half a date", IDC_PERS2_PROBATION, "12.  .2020", "Fehlerhafte Eingabe"},
  };
  for (const Case& c : refused) {
    static_cast<CMaskedEdit*>(page.GetDlgItem(c.id))->SetInputText(c.typed);
    // Changes page 1 as well, so a save that stored this page before page 2 was refused would be
    // seen in the name.
    Combo(Page1(sheet), IDC_PERS1_NAME)->setEditText("Nicht");
    MessageScript messages;
    messages.Expect(IDOK, c.message);
    Click(sheet, IDOK);
    EXPECT_EQ(Column(1, "name"), "Eins") << c.name;  // nothing saved
    // Empties the field again, otherwise its bad date would also stop the next case and the final
    // save.
    static_cast<CMaskedEdit*>(page.GetDlgItem(c.id))->SetInputText("");
  }
  Combo(Page1(sheet), IDC_PERS1_NAME)->setEditText("Eins");
  static_cast<CMaskedEdit*>(page.GetDlgItem(IDC_PERS2_LEAVE))->SetInputText("");
  // A real leap day, which must be accepted where 31.02.2020 was refused.
  static_cast<CMaskedEdit*>(page.GetDlgItem(IDC_PERS2_BIRTHDAY))->SetInputText("29.02.1984");
  Edit(page, IDC_PERS2_WAGEINTERN)->setText("12,5");
  Combo(page, IDC_PERS2_VACATIONBASIS)->setCurrentIndex(1);
  static_cast<QPlainTextEdit*>(page.GetDlgItem(IDC_PERS2_NOTE))->setPlainText("kurz");
  Click(sheet, IDOK);
  // The empty entry date is written as blanks, which the fixed-width column gives back empty.
  EXPECT_EQ(Column(1, "birthday") + "|" + Column(1, "leave") + "|" + Column(1, "entry") + "|", "19840229|||");
  // Wage "12,5" is stored with a point as 12.5, the vacation basis as its index 1, then comes the
  // note: "12.5", "1" and "kurz" joined.
  EXPECT_EQ(Column(1, "free7") + Column(1, "hct") + Column(1, "from2"), "12.51kurz");
}

// A clerk double-clicks into a personal date and types it with a day or a
// month of one digit, a point after it: the field shows both with two
// digits and the date is stored. A year of two digits is refused, these
// fields taking four, and nothing is stored.
TEST_F(PersSheetTest, PersonalDatesTypedWithOneDigitDaysOrMonthsAreStored)
{
  AddPerson(1, "Erste");
  TestFrame frame;
  CPersSheet sheet;
  sheet.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
  ASSERT_TRUE(sheet.ShowPage(1));
  CPersPage2& page = Page2(sheet);
  // The entries are typed in turn on one sheet. "5..3.1990" shows that a second point after the
  // padded day does no harm, and the last entry leaves the year two places short.
  const struct {
    int id;
    const char* column;
    const char* typed;
    const char* shown;
    const char* stored;  // none where the year is refused
  } cases[] = {
    {IDC_PERS2_ENTRY, "entry", "1.11.2026", "01.11.2026", "20261101"},
    {IDC_PERS2_BIRTHDAY, "birthday", "5.3.1990", "05.03.1990", "19900305"},
    {IDC_PERS2_PROBATION, "probation", "30.4.2027", "30.04.2027", "20270430"},
    {IDC_PERS2_LEAVE, "leave", "1.12.2030", "01.12.2030", "20301201"},
    {IDC_PERS2_ENTRY, "entry", "01.11.2026", "01.11.2026", "20261101"},
    {IDC_PERS2_BIRTHDAY, "birthday", "5..3.1990", "05.03.1990", "19900305"},
    {IDC_PERS2_BIRTHDAY, "birthday", "5.3.90", "05.03.90  ", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QLineEdit* date = Edit(page, c.id);
    // The field may still hold a date from an earlier entry; the double click into its middle must
    // let the typing replace it.
    QTest::mouseDClick(date, Qt::LeftButton, {}, date->rect().center());
    QTest::keyClicks(date, QString::fromLatin1(c.typed));
    EXPECT_EQ(date->text(), c.shown);
    // Needed for the refused entry: after "5.3.90" the birthday must still be the 19900305 stored
    // by the entry before it.
    const QString before = Column(1, c.column);
    MessageScript messages;
    if (!c.stored)
      messages.Expect(IDOK, "Falsche Jahreszahl. Achten Sie bitte darauf, dass die Jahreszahl 4-stellig ist.");
    QTest::mouseClick(Button(sheet, IDOK), Qt::LeftButton);
    EXPECT_EQ(Column(1, c.column), c.stored ? QString::fromLatin1(c.stored) : before);
  }
}

TEST_F(PersSheetTest, ReadOnlyUsersSearchButChangeNothing)
{
  AddPerson(10, "Berta");
  AddPerson(20, "Berta", "persnr='55'");
  AddPerson(30, "Carl", "accesscard='777'");
  // Overrides the value from SetUp, and has to come before the sheet is created below.
  GiveRight("MPP001", 1);
  TestFrame frame;
  CPersSheet sheet;
  sheet.show();
  CPersPage1& page = Page1(sheet);
  EXPECT_FALSE(Button(sheet, IDC_PERS_ADD)->isEnabled());
  EXPECT_FALSE(Button(sheet, IDC_PERS_DELETE)->isEnabled());
  Edit(page, IDC_PERS1_EMAIL)->setText("x@example.org");
  EXPECT_FALSE(Button(sheet, IDOK)->isEnabled());
  // Calls the handlers directly, past the disabled buttons, to show that they change nothing
  // themselves.
  page.OnSheetAdd();
  page.OnSheetDelete();
  {
    MessageScript messages;
    messages.Expect(IDOK, "nicht ändern");
    EXPECT_FALSE(sheet.SaveRecord());  // refused below the buttons too
  }
  // COALESCE counts a NULL e-mail like an empty one. Three hits mean that no person was added or
  // deleted and that no e-mail was stored.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PersStam WHERE COALESCE(email, '')=''"), "3");

  // One hit loads at once; two namesakes go to the picker, which keeps them apart.
  Edit(page, IDC_PERS1_EMAIL)->clear();
  Click(page, IDC_PERS1_SEARCH);
  // In search mode OK starts the search instead of saving, so it is enabled for read-only users
  // too.
  EXPECT_TRUE(Button(sheet, IDOK)->isEnabled());
  Edit(page, IDC_PERS1_ACCESSCARD)->setText("777");
  Click(sheet, IDOK);
  EXPECT_FALSE(page.IsSearchMode());
  EXPECT_EQ(Edit(page, IDC_PERS1_FILENR)->text(), "30");

  Click(page, IDC_PERS1_SEARCH);
  // Lower case and incomplete, but it must find both persons named Berta.
  Combo(page, IDC_PERS1_NAME)->setEditText("bert");
  ModalScript dialogs;
  // The picker opens modally inside the click on OK below, so its script has to be in place
  // before.
  dialogs.Expect<CDayProgSelectDlg>([](CDayProgSelectDlg& picker) {
    EXPECT_EQ(picker.m_list.rowCount(), 2);
    // Takes the second of the two rows, number 20; the double click sent next confirms it.
    picker.m_list.setCurrentCell(1, 1);
    NotifyRecord record;
    SendNotify(&picker.m_list, NM_GRID_DCLICKED, record);
  });
  Click(sheet, IDOK);
  EXPECT_EQ(Edit(page, IDC_PERS1_FILENR)->text(), "20");
  // Steps through the persons in the order 10, 20, 30: back from 20 to 10, then forward twice to
  // 30.
  Click(page, IDC_PERS1_PREVIOUS);
  EXPECT_EQ(Edit(page, IDC_PERS1_FILENR)->text(), "10");
  Click(page, IDC_PERS1_NEXT);
  Click(page, IDC_PERS1_NEXT);
  EXPECT_EQ(Edit(page, IDC_PERS1_FILENR)->text(), "30");
}

TEST_F(PersSheetTest, AComboRefilledAfterItsEditorKeepsItsFirstEntryAndSelection)
{
  AddPerson(1, "Erste", "dptmt=2");
  TestFrame frame;
  RegisterPersonnelWindows();
  CPersSheet sheet;
  sheet.show();
  CPersPage1& page = Page1(sheet);
  ModalScript dialogs;
  dialogs.Expect<CDepartmentDlg>([](CDepartmentDlg& dialog) {
    // Stands in for a department entered in the editor. The editor then ends with IDCANCEL, and
    // the combo must be refilled all the same.
    Exec("INSERT INTO Deps (code, name) VALUES (11, 'Lager')");
    dialog.EndDialog(IDCANCEL);
  });
  Click(page, IDC_PERS1_EDIT_DEPARTMENT);
  QComboBox* combo = Combo(page, IDC_PERS1_DEPARTMENT);
  EXPECT_EQ(combo->itemText(0), "<keine>");
  EXPECT_GE(combo->findText("Lager"), 0);
  // The refill must select the person's department 2 again and not fall back to the first entry.
  EXPECT_EQ(combo->currentText(), "Verkauf");
  // Deps is filled only once for the suite, so the added row is removed here.
  Exec("DELETE FROM Deps WHERE code=11");
}

TEST_F(PersSheetTest, TheReaderSettingNamesAPortNumberAPortOrADevice)
{
  // A bare number and its COM name mean the same port, 0 and an empty setting mean none, and a
  // device path is kept as it is.
  const std::pair<const char*, const char*> cases[] = {
    {"3", "COM3"}, {"COM3", "COM3"}, {"0", ""}, {"", ""}, {"/dev/ttyUSB0", "/dev/ttyUSB0"}};
  for (const auto& [setting, port] : cases) {
    ApplicationProfile()->setValue("Settings/UsbRfidReader", setting);
    EXPECT_EQ(CUsbRfidReader::ConfiguredPort(), port) << setting;
  }
  EXPECT_EQ(SerialDevicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
}

TEST_F(PersSheetTest, OnlyTheDigitsOfTheCardReaderReachTheCardNumber)
{
  int master = -1;
  int slave = -1;
  char name[128] = {};
  // A pseudo terminal takes the place of the reader: the sheet opens the slave end by its path,
  // and what the test writes to the master end arrives there as if read from a card.
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  // The path has to be in the settings before the sheet opens its reader.
  ApplicationProfile()->setValue("Settings/UsbRfidReader", QString::fromLatin1(name));
  AddPerson(1, "Erste");
  TestFrame frame;
  CPersSheet sheet;
  sheet.show();
  QLineEdit* card = Edit(Page1(sheet), IDC_PERS1_ACCESSCARD);
  // Five digits, a carriage return and a line feed make seven bytes; the line end must not reach
  // the field.
  ASSERT_EQ(write(master, "12345\r\n", 7), 7);
  // The bytes arrive through the event loop, so the check keeps it running and retries for up to
  // three seconds.
  QTRY_COMPARE_WITH_TIMEOUT(card->text(), QString("12345"), 3000);
  EXPECT_TRUE(Button(sheet, IDOK)->isEnabled());
  // The literal is split because "\x028" would be read as one escape. The four bytes are 9, a, the
  // control character 2 and 8, of which "98" remains, replacing the earlier number instead of
  // being added to it.
  ASSERT_EQ(write(master, "9a\x02" "8", 4), 4);
  QTRY_COMPARE_WITH_TIMEOUT(card->text(), QString("98"), 3000);
  sheet.ShowPage(1);  // leaving the page closes the reader
  close(master);
  close(slave);
}

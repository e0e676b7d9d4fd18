// The terminal-definition dialog against the test server: series and type
// to TermType and back, interface, "Tel."/"IP", function code and cost
// centre, numbering, refusals of bad input and duplicate numbers, the row
// kept when a number changes, delete and rights.

#include "../common/gui/ControlTest.h"
#include "TermSetupShots.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "terminalwindows/TermDefDlg.h"

#include <QAbstractButton>

namespace {
// Fixture for the dialog tests. The tables and their lookup rows are made once for the suite,
// while termdef is emptied before each test, so a test may count on the first new terminal getting
// number 1. The helpers drive the controls by their resource IDs and read the result back by SQL,
// past the dialog, so that a wrong load cannot hide a wrong store.
class TermDefDlgTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"TermDef", "ComParam", "McDef", "Cost"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    // COM2 goes in before COM1 on purpose: a list sorted by name would differ from one in table
    // order.
    Exec("INSERT INTO comparam (port, baudrate) VALUES ('COM2', 9600), ('COM1', 9600)");
    // The codes match no row of a choice list closely enough to be mistaken for one: "Gehen" must
    // be stored as 7, not as its position.
    Exec("INSERT INTO mcdef (code, name) VALUES (4, 'Kommen'), (7, 'Gehen')");
    Exec("INSERT INTO cost (code, name) VALUES (12, 'Montage'), (30, 'Lager')");
  }
  void SetUp() override
  {
    Exec("DELETE FROM termdef");
    GiveRight(QStringLiteral("MPM002"), 0);
  }
  // The group is a global, so a value left behind would reach the tests that run after this one.
  void TearDown() override { g_nUserGroup = 0; }

  // Writes the row without the dialog. The -1 in mc and cost is what the dialog itself stores when
  // nothing is chosen. The text in extra is appended as raw SQL after the last assignment, so it
  // has to begin with a comma.
  static void AddTerminal(int code, const QString& name, int termType = 0, const QString& extra = QString())
  {
    Exec(QStringLiteral("INSERT INTO termdef SET code=%1, name=%2, termtype=%3, telephon='', mc='-1', cost='-1', "
                        "gueltig='T'%4")
             .arg(code)
             .arg(SqlLiteral(name))
             .arg(termType)
             .arg(extra));
  }
  // Joins the columns to one text, such as "0|COM2" for "termtype, interface". CONCAT_WS leaves
  // out NULL values together with their separator, while an empty string keeps its place, so a
  // NULL column shows up as a shorter result.
  static QString Row(int code, const QString& columns)
  {
    return Scalar(QStringLiteral("SELECT CONCAT_WS('|', %1) FROM termdef WHERE code=%2").arg(columns).arg(code));
  }

  // The cast is unchecked: the caller must name a class that the control with this ID really has.
  template <class T = QWidget>
  static T* Item(CTermDefDlg& dlg, int id)
  {
    return static_cast<T*>(dlg.GetDlgItem(id));
  }
  static QLineEdit* Edit(CTermDefDlg& dlg, int id) { return Item<QLineEdit>(dlg, id); }
  static QAbstractButton* Button(CTermDefDlg& dlg, int id) { return Item<QAbstractButton>(dlg, id); }
  static QComboBox* Combo(CTermDefDlg& dlg, int id) { return Item<QComboBox>(dlg, id); }

  // Setting the index from code does not emit activated, which Qt sends only for a choice by the
  // user. It is therefore emitted by hand, so that handlers bound to that signal run as well.
  static void Choose(CTermDefDlg& dlg, int id, int index)
  {
    QComboBox* combo = Combo(dlg, id);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  // A text that is not in the list gives -1 from findText and so clears the choice; the checks on
  // the stored row then fail.
  static void ChooseText(CTermDefDlg& dlg, int id, const QString& text) { Choose(dlg, id, Combo(dlg, id)->findText(text)); }

  static void NewTerminal(CTermDefDlg& dlg, const QString& name)
  {
    Button(dlg, IDC_TD_ADD)->click();
    Edit(dlg, IDC_TD_NAME)->setText(name);
  }
  static void SelectCode(CTermDefDlg& dlg, int code)
  {
    // Dropping the current cell first makes the selection a change even when the wanted row is
    // already the current one.
    dlg.List().setCurrentCell(-1, -1);
    SelectRowOfCode(dlg.List(), code);
  }
  static QStringList ListNames(CTermDefDlg& dlg)
  {
    QStringList names;
    for (int row = 0; row < dlg.List().rowCount(); ++row)
      names << dlg.List().GetCellText(1, row);
    return names;
  }
};
} // namespace

TEST_F(TermDefDlgTest, SeriesTypeAndInterfaceAreStoredAndShownAgain)
{
  // The series and the row in the type list together give the stored number: Hundure with row 0 is
  // 13, with row 1 it is 14. Serial ports are stored by name, but "System 9" is stored as 8, one
  // less than the number shown.
  const struct {
    const char* series;
    int typeRow;
    const char* interface;
    const char* stored;  // TermType|Interface
  } cases[] = {
    {"GS/GT BDE 50", 0, "COM2", "0|COM2"},
    {"AMX", 0, "COM1", "5|COM1"},
    {"CPT-Serie", 0, "System 9", "6|8"},
    {"Hundure", 0, "COM1", "13|COM1"},
    {"Hundure", 1, "COM2", "14|COM2"},
    {"KVR xx vendaro", 0, "COM1", "15|COM1"},
    {"KVR200/KVR300/KVP-Serie", 0, "COM2", "16|COM2"},
    {"AC-Controller", 0, "COM1", "17|COM1"},
  };
  {
    // The block destroys this dialog before the second one opens, so the values checked below can
    // only come from the table.
    CTermDefDlg dlg;
    dlg.show();
    int code = 0;
    for (const auto& c : cases) {
      // Two digits with a leading zero keep the names in the same order as the codes, from T01 to
      // T08.
      NewTerminal(dlg, QStringLiteral("T%1").arg(++code, 2, 10, QLatin1Char('0')));
      EXPECT_EQ(Edit(dlg, IDC_TD_CODE)->text(), QString::number(code));  // the first is 1
      ChooseText(dlg, IDC_TD_SERIES, QString::fromUtf8(c.series));
      // Only Hundure offers a choice of type. isVisibleTo asks whether the box itself is hidden
      // within the dialog, and the std::string makes this a comparison of text instead of
      // pointers.
      EXPECT_EQ(Combo(dlg, IDC_TD_TYPE)->isVisibleTo(&dlg), c.series == std::string("Hundure")) << c.series;
      Choose(dlg, IDC_TD_TYPE, c.typeRow);
      // The interface has to be chosen after the series, because the series decides what the list
      // holds: "System 9" for the CPT series, the ports for the others.
      ChooseText(dlg, IDC_TD_INTERFACE, QString::fromLatin1(c.interface));
      Button(dlg, IDOK)->click();
      EXPECT_EQ(Row(code, "termtype, interface"), QString::fromLatin1(c.stored)) << c.series;
    }
    SaveShot(dlg, QStringLiteral("TermDefDlg"));
  }
  CTermDefDlg dlg;
  dlg.show();
  int code = 0;
  for (const auto& c : cases) {
    SelectCode(dlg, ++code);
    EXPECT_EQ(Combo(dlg, IDC_TD_SERIES)->currentText(), QString::fromUtf8(c.series)) << code;
    EXPECT_EQ(Combo(dlg, IDC_TD_TYPE)->currentIndex(), c.typeRow) << code;
    EXPECT_EQ(Combo(dlg, IDC_TD_INTERFACE)->currentText(), QString::fromLatin1(c.interface)) << code;
  }
  // The ports come from ComParam in table order.
  SelectCode(dlg, 1);
  EXPECT_EQ(Combo(dlg, IDC_TD_INTERFACE)->itemText(0), QStringLiteral("COM2"));
  // Terminal 3 filled this list with the system entries a moment ago; a count of two shows that it
  // is rebuilt for the series and not added to.
  EXPECT_EQ(Combo(dlg, IDC_TD_INTERFACE)->count(), 2);
}

// Two terminals with opposite settings are stored and read back: one by IP with every choice made,
// one by telephone with the choices left alone and the valid box cleared.
TEST_F(TermDefDlgTest, AddressNumberAndChoicesRoundTrip)
{
  {
    CTermDefDlg dlg;
    dlg.show();
    NewTerminal(dlg, QStringLiteral("Tor"));
    EXPECT_TRUE(Button(dlg, IDC_TD_IP)->isChecked());
    EXPECT_TRUE(Button(dlg, IDC_TD_VALID)->isChecked());
    Edit(dlg, IDC_TD_TELEPHON)->setText(QStringLiteral("192.168.10.20"));
    Edit(dlg, IDC_TD_PORT)->setText(QStringLiteral("4370"));
    // The leading zeros must survive, so the terminal number is handled as text and comes back as
    // "007".
    Edit(dlg, IDC_TD_TERMNR)->setText(QStringLiteral("007"));
    Item<CDigitEdit>(dlg, IDC_TD_DOOR)->SetText(QStringLiteral("3"));
    Button(dlg, IDC_TD_ACCESS)->click();
    // These two lists are stored by position counted from 0, so index 3 is stored as 3 and reads
    // "Karte 4" on screen.
    Choose(dlg, IDC_TD_USERID, 2);
    Choose(dlg, IDC_TD_CARDNR, 3);
    // Function code and cost centre are stored by their code from the lookup table, here 7 and 30.
    ChooseText(dlg, IDC_TD_MC, QStringLiteral("Gehen"));
    ChooseText(dlg, IDC_TD_COST, QStringLiteral("Lager"));
    Button(dlg, IDOK)->click();

    NewTerminal(dlg, QStringLiteral("Halle"));
    Button(dlg, IDC_TD_TEL)->click();
    Button(dlg, IDC_TD_VALID)->click();
    Edit(dlg, IDC_TD_TELEPHON)->setText(QStringLiteral("0711 4711"));
    Button(dlg, IDOK)->click();
    EXPECT_EQ(ListNames(dlg), (QStringList{QStringLiteral("Halle"), QStringLiteral("Tor")}));  // name order
  }
  // The choice between IP and telephone has no column in this check: an address is stored with
  // "IP=" in front, a telephone number as typed. On loading, the address appears without the
  // prefix and the matching button is set.
  EXPECT_EQ(Row(1, "name, telephon, port, termnr, door, access, userid, cardnr, mc, cost, gueltig"),
            QStringLiteral("Tor|IP=192.168.10.20|4370|007|3|1|2|3|7|30|T"));
  EXPECT_EQ(Row(2, "name, telephon, access, mc, cost, gueltig"), QStringLiteral("Halle|0711 4711|0|-1|-1|F"));

  CTermDefDlg dlg;
  dlg.show();
  SelectCode(dlg, 1);
  EXPECT_TRUE(Button(dlg, IDC_TD_IP)->isChecked());
  EXPECT_EQ(Edit(dlg, IDC_TD_TELEPHON)->text(), QStringLiteral("192.168.10.20"));
  EXPECT_EQ(Combo(dlg, IDC_TD_MC)->currentText(), QStringLiteral("Gehen"));
  EXPECT_EQ(Combo(dlg, IDC_TD_COST)->currentText(), QStringLiteral("Lager"));
  EXPECT_EQ(Combo(dlg, IDC_TD_CARDNR)->currentText(), QStringLiteral("Karte 4"));
  EXPECT_TRUE(Button(dlg, IDC_TD_ACCESS)->isChecked());
  SelectCode(dlg, 2);
  EXPECT_TRUE(Button(dlg, IDC_TD_TEL)->isChecked());
  EXPECT_EQ(Edit(dlg, IDC_TD_TELEPHON)->text(), QStringLiteral("0711 4711"));
  EXPECT_EQ(Combo(dlg, IDC_TD_MC)->currentText(), QStringLiteral("<keine>"));
  EXPECT_FALSE(Button(dlg, IDC_TD_VALID)->isChecked());
  // Filling the fields from a row must not count as an edit, so there is nothing to save yet.
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
}

// Without a row there is nothing the fields could belong to, so they stay locked until Add starts
// a record and proposes number 1.
TEST_F(TermDefDlgTest, AnEmptyTableDisablesTheDefinitionUntilAdd)
{
  CTermDefDlg dlg;
  dlg.show();
  for (const int id : {IDC_TD_INTERFACE, IDC_TD_NAME, IDC_TD_VALID, IDC_TD_TERMNR, IDC_TD_SERIES, IDC_TD_TELEPHON})
    EXPECT_FALSE(Item(dlg, id)->isEnabled()) << id;
  Button(dlg, IDC_TD_ADD)->click();
  for (const int id : {IDC_TD_INTERFACE, IDC_TD_NAME, IDC_TD_VALID, IDC_TD_TERMNR, IDC_TD_SERIES, IDC_TD_TELEPHON})
    EXPECT_TRUE(Item(dlg, id)->isEnabled()) << id;
  EXPECT_EQ(Edit(dlg, IDC_TD_CODE)->text(), QStringLiteral("1"));
}

TEST_F(TermDefDlgTest, BadInputIsRefusedWithAMessageAndWritesNothing)
{
  // With exactly one row in the table, a count of 1 after each refusal proves that nothing was
  // added.
  AddTerminal(5, QStringLiteral("Pforte"));
  CTermDefDlg dlg;
  dlg.show();
  // The bounds in numbers: 70000 is above 65535, the highest port, and the address has 20
  // characters where 17 are allowed. The code "5" is well formed and fails only because Pforte has
  // it.
  const struct {
    int id;
    const char* typed;
    const char* message;
  } cases[] = {
    {IDC_TD_CODE, "0", "1 bis 99"},
    {IDC_TD_CODE, ":5", "1 bis 99"},
    {IDC_TD_CODE, "5", "bereits"},        // another terminal's number, also when adding
    {IDC_TD_NAME, "   ", "Namen"},
    {IDC_TD_DOOR, "?", "Türnummer"},
    {IDC_TD_PORT, "80a", "Portnummer"},
    {IDC_TD_PORT, "70000", "Portnummer"},
    {IDC_TD_PORT, "-1", "Portnummer"},
    {IDC_TD_TELEPHON, "fe80::1234:5678:9abc", "höchstens 17"},
  };
  for (const auto& c : cases) {
    NewTerminal(dlg, QStringLiteral("Neu"));
    QWidget* field = Item(dlg, c.id);
    // A masked field keeps placeholders in its text, so it is emptied through its own Clear; clear
    // of QLineEdit is not virtual and would bypass it.
    if (auto* mask = qobject_cast<CMaskEdit*>(field))
      mask->Clear();
    else
      static_cast<QLineEdit*>(field)->clear();
    FocusControl(field);
    // Keys are sent one by one because setText would go past the input handling of the field.
    TypeText(field, QString::fromUtf8(c.typed));
    MessageScript script;
    script.Expect(IDOK, QString::fromUtf8(c.message));
    Button(dlg, IDOK)->click();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM termdef"), QStringLiteral("1")) << c.typed;
    EXPECT_EQ(Edit(dlg, IDC_TD_NAME)->text(), QString::fromLatin1(c.id == IDC_TD_NAME ? "   " : "Neu"));  // nothing lost
  }
  // Letters do not go into the number.
  NewTerminal(dlg, QString());
  Item<CMaskEdit>(dlg, IDC_TD_CODE)->Clear();
  FocusControl(Edit(dlg, IDC_TD_CODE));
  TypeText(Edit(dlg, IDC_TD_CODE), QStringLiteral("ab"));
  // An empty masked field still returns its placeholders, so they are stripped before the test for
  // emptiness.
  EXPECT_TRUE(CMaskEdit::StripPlaceholders(Item<CMaskEdit>(dlg, IDC_TD_CODE)->GetText()).trimmed().isEmpty());
  // A name longer than its column is not cut: it is refused and kept in the field.
  NewTerminal(dlg, QString(40, QLatin1Char('n')));
  MessageScript script;
  script.Expect(IDOK, QStringLiteral("höchstens 30 Zeichen"));
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM termdef"), QStringLiteral("1"));
  // All 40 characters are still there, so neither the field nor the refusal has shortened the name
  // to 30.
  EXPECT_EQ(Edit(dlg, IDC_TD_NAME)->text().size(), 40);
}

TEST_F(TermDefDlgTest, AChangedNumberKeepsTheRowAndMayNotTakeAnother)
{
  AddTerminal(3, QStringLiteral("Eingang"));
  AddTerminal(4, QStringLiteral("Lager"));
  CTermDefDlg dlg;
  dlg.show();
  SelectCode(dlg, 3);
  // Number 4 belongs to Lager, so saving must fail without overwriting that row.
  Edit(dlg, IDC_TD_CODE)->setText(QStringLiteral("4"));
  {
    MessageScript script;
    script.Expect(IDOK, QStringLiteral("bereits"));
    Button(dlg, IDOK)->click();
  }
  EXPECT_EQ(Row(4, "name"), QStringLiteral("Lager"));

  // After the refusal the fields still stand for the row that was loaded as 3. Saving under 9 has
  // to update that row; an insert would leave 3=Eingang beside 9=Eingang.
  Edit(dlg, IDC_TD_CODE)->setText(QStringLiteral("9"));
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT(code, '=', name) ORDER BY code) FROM termdef"),
            QStringLiteral("4=Lager,9=Eingang"));
  EXPECT_EQ(dlg.List().rowCount(), 2);
}

TEST_F(TermDefDlgTest, DeleteAsksFirst)
{
  AddTerminal(1, QStringLiteral("A"));
  AddTerminal(2, QStringLiteral("B"));
  CTermDefDlg dlg;
  dlg.show();
  // The second row is chosen so that deleting the first by mistake would be noticed.
  SelectCode(dlg, 2);
  {
    MessageScript script;
    script.Expect(IDNO, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
    Button(dlg, IDC_TD_DELETE)->click();
    EXPECT_EQ(script.Shown().at(0).title, QStringLiteral("Löschen"));
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM termdef"), QStringLiteral("2"));
  MessageScript script;
  script.Expect(IDYES);
  Button(dlg, IDC_TD_DELETE)->click();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(code) FROM termdef"), QStringLiteral("1"));
  EXPECT_EQ(ListNames(dlg), QStringList{QStringLiteral("A")});
  // Once the row is gone, the fields show the remaining terminal instead of the deleted one.
  EXPECT_EQ(Edit(dlg, IDC_TD_NAME)->text(), QStringLiteral("A"));
}

TEST_F(TermDefDlgTest, ALevelOneUserBrowsesButNeverStores)
{
  AddTerminal(1, QStringLiteral("A"), 14);
  // This replaces the level 0 from SetUp and must come before the dialog is built, since the
  // buttons are checked without any further step.
  GiveRight(QStringLiteral("MPM002"), 1);
  CTermDefDlg dlg;
  dlg.show();
  // No row is selected here: the dialog loads the first one by itself, and type 14 appears as the
  // second Hundure entry.
  EXPECT_EQ(Combo(dlg, IDC_TD_SERIES)->currentText(), QStringLiteral("Hundure"));
  EXPECT_EQ(Combo(dlg, IDC_TD_TYPE)->currentText(), QStringLiteral("QVA 2000"));
  EXPECT_FALSE(Button(dlg, IDC_TD_ADD)->isEnabled());
  EXPECT_FALSE(Button(dlg, IDC_TD_DELETE)->isEnabled());
  Edit(dlg, IDC_TD_NAME)->setText(QStringLiteral("Neu"));
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  // The disabled button is not the only barrier: a direct call of the save is refused as well.
  EXPECT_EQ(dlg.SaveRecord(), kSaveRefused);
  EXPECT_EQ(Row(1, "name"), QStringLiteral("A"));
}

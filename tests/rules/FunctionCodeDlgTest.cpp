// The function-code editor against the test server: the kinds of code
// saved and loaded back, account lists, refusals, the changes that enable
// "&Übernehmen", rights, texts, help, and what the engine reads.

#include "calc/CalcHelper.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "rules/FunctionCodeDlg.h"
#include "rules/RulesWindows.h"
#include "shell/ShellRegistry.h"
#include "support/GridInput.h"
#include "support/ModalScript.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"
#include "support/ViewerScript.h"

#include <QAbstractButton>
#include <QDir>
#include <QMenu>

namespace {
// Fixture for the editor tests. The plan tables are filled once for the suite and only read by its
// tests, while mcdef is emptied before each test, so a test inserts or saves the codes it needs
// itself and may use any number.
class FunctionCodeDlgTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"DayProg", "Shift", "Cyclus", "McDef", "StaticID"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
    // The codes of the three plan tables do not overlap, so a stored abscode tells which list it
    // came from. The day plans are inserted out of name order: index 1 of the sorted list is
    // 'Normal' with code 7, while insertion order would give 3.
    Exec("INSERT INTO dayprog (code, name) VALUES (7, 'Normal'), (3, 'Früh'), (9, 'spät')");
    Exec("INSERT INTO shift (code, name) VALUES (21, 'Drei Schichten'), (22, 'Wechsel')");
    Exec("INSERT INTO cyclus (code, name) VALUES (31, 'Vollzeit'), (32, 'Teilzeit')");
  }

  void SetUp() override
  {
    Exec("DELETE FROM mcdef");
    // Digit 0 lets the tests add, save and delete. ReadOnlyRightShowsOnly replaces it with 1 and
    // 4.
    GiveRight(QStringLiteral("MPG011"), 0);
  }
  // The user group is a global of the program, so it is set back here rather than left for the
  // next fixture.
  void TearDown() override { g_nUserGroup = 0; }

  // Joins the given columns of one code with '|'. The columns go into the statement as they are,
  // so expressions work too. CONCAT_WS skips NULL, which would move later values to the left; a
  // caller expecting NULL must wrap the column in IFNULL.
  static QString Row(int code, const QString& columns)
  {
    return Scalar(QStringLiteral("SELECT CONCAT_WS('|', %1) FROM mcdef WHERE code=%2").arg(columns).arg(code));
  }

  // The cast checks nothing: T has to be the real class of the control with this id, and an id
  // without a control fails at first use.
  template <class T = QWidget>
  static T* Item(CFunctionCodeDlg& dlg, int id)
  {
    return static_cast<T*>(dlg.GetDlgItem(id));
  }
  static QLineEdit* Edit(CFunctionCodeDlg& dlg, int id) { return Item<QLineEdit>(dlg, id); }
  static QAbstractButton* Button(CFunctionCodeDlg& dlg, int id) { return Item<QAbstractButton>(dlg, id); }
  static QComboBox* Combo(CFunctionCodeDlg& dlg, int id) { return Item<QComboBox>(dlg, id); }

  // As the user picks an entry.
  static void Choose(CFunctionCodeDlg& dlg, int id, int index)
  {
    QComboBox* combo = Combo(dlg, id);
    combo->setCurrentIndex(index);
    // Qt emits activated for a user's choice, not for setCurrentIndex, so a handler connected to
    // it has to be reached by hand.
    emit combo->activated(index);
  }

  // Starts a new record first and then fills it. Of the three fields it is the name that enables
  // IDOK; the number and the short name alone do not, so a test that saves afterwards relies on
  // the name being set.
  static void NewCode(CFunctionCodeDlg& dlg, int code, const QString& shortName, const QString& name)
  {
    Button(dlg, IDC_MASTER_ADD)->click();
    Edit(dlg, IDC_FC_CODE)->setText(QString::number(code));
    Edit(dlg, IDC_FC_SHORT)->setText(shortName);
    Edit(dlg, IDC_FC_NAME)->setText(name);
  }

  // Selects and loads the code's row (again, when it is current).
  static void SelectCode(CFunctionCodeDlg& dlg, int code)
  {
    // A table signals only a change of its current cell. Without leaving the row first, selecting
    // the row already current would load nothing and keep the edits made so far.
    dlg.List().setCurrentCell(-1, -1);
    SelectRowOfCode(dlg.List(), code);
  }
};
} // namespace

TEST_F(FunctionCodeDlgTest, TheSixKindsAreSavedAndLoadedBack)
{
  // The code saved for a case is 10 plus its list position. The first stored value is the function
  // number, which differs from the position: position 2 is stored as 4.
  const struct {
    int position;
    int choice;       // plan list entry, or option
    const char* shown;
    const char* stored;  // Function|AbsCalc|AbsValid4|AbsCode, "-" not written
  } cases[] = {
    {kPosAbsence, 6, "", "0|6|F|-"},
    {kPosDayPlan, 1, "Normal", "1|5|T|7"},       // names in order: Früh, Normal, spät
    {kPosShiftPlan, 0, "Drei Schichten", "4|5|T|21"},
    {kPosWeekPlan, 0, "Teilzeit", "5|5|T|32"},
    {kPosAccess, 1, "Buchungsabfrage", "2|1|-|-"},  // nothing of a plan written
    {kPosOnlineStatus, 2, "Anwesende MA", "3|2|-|-"},
  };
  {
    // This dialog is destroyed at the end of the block, so the one opened after it can show only
    // what reached the database.
    CFunctionCodeDlg dlg;
    dlg.show();
    for (const auto& c : cases) {
      NewCode(dlg, 10 + c.position, QStringLiteral("K%1").arg(c.position), QStringLiteral("Art %1").arg(c.position));
      Choose(dlg, IDC_FC_FUNCTION, c.position);
      // The kind has to be chosen before this, because it decides what the plan list holds: index
      // 0 is "Drei Schichten" for a shift plan and "Teilzeit" for a week plan. Absence takes its
      // option from the calculation list instead.
      Choose(dlg, c.position == kPosAbsence ? IDC_FC_CALC : IDC_FC_PLAN, c.choice);
      Button(dlg, IDOK)->click();
      // IFNULL keeps the place of a column that was not written, so access gives "2|1|-|-" instead
      // of just "2|1".
      EXPECT_EQ(Row(10 + c.position, "function, abscalc, IFNULL(absvalid4, '-'), IFNULL(abscode, '-')"), QString::fromLatin1(c.stored))
          << c.position;
    }
    // The last kind has three options. Entries left over from the kinds chosen before it would
    // raise the count.
    EXPECT_EQ(Combo(dlg, IDC_FC_PLAN)->count(), 3);
  }
  CFunctionCodeDlg dlg;
  dlg.show();
  for (const auto& c : cases) {
    SelectCode(dlg, 10 + c.position);
    EXPECT_EQ(Combo(dlg, IDC_FC_FUNCTION)->currentIndex(), c.position);
    // Absence has no plan text to compare, so its calculation entry is checked by index.
    if (c.position == kPosAbsence)
      EXPECT_EQ(Combo(dlg, IDC_FC_CALC)->currentIndex(), c.choice);
    else
      EXPECT_EQ(Combo(dlg, IDC_FC_PLAN)->currentText(), QString::fromUtf8(c.shown)) << c.position;
  }
  // The group follows the kind: a plan's title, none for the terminal functions.
  SelectCode(dlg, 10 + kPosAbsence);
  EXPECT_EQ(Item<QGroupBox>(dlg, IDC_FC_GROUP)->title(), QStringLiteral("Abwesenheit"));
  SelectCode(dlg, 10 + kPosShiftPlan);
  EXPECT_EQ(Item<QGroupBox>(dlg, IDC_FC_GROUP)->title(), QStringLiteral("Schichtplan"));
  EXPECT_FALSE(Item(dlg, IDC_FC_CALC)->isVisibleTo(&dlg));
  SelectCode(dlg, 10 + kPosAccess);
  EXPECT_FALSE(Item(dlg, IDC_FC_GROUP)->isVisibleTo(&dlg));
  // The terminal functions hide the group but keep this list, since it holds their option.
  EXPECT_TRUE(Item(dlg, IDC_FC_PLAN)->isVisibleTo(&dlg));
}

TEST_F(FunctionCodeDlgTest, AbsenceFieldsAndAccountListsRoundTrip)
{
  {
    CFunctionCodeDlg dlg;
    dlg.show();
    NewCode(dlg, 5, QStringLiteral("U"), QStringLiteral("Urlaub"));
    Edit(dlg, IDC_FC_PRIORITY)->setText(QStringLiteral("3"));
    Choose(dlg, IDC_FC_CALC, 5);
    Item<CDurationEdit>(dlg, IDC_FC_HOURS)->SetMinutes(450);
    // One click turns a button from the state a new code starts with. After loading,
    // IDC_FC_ONLY_ACCOUNTS is expected checked and IDC_FC_RELEASE unchecked.
    for (const int id : {IDC_FC_TODAY, IDC_FC_FREE_DAYS, IDC_FC_HOLSTAT, IDC_FC_ONLY_ACCOUNTS, IDC_FC_RELEASE})
      Button(dlg, id)->click();
    Choose(dlg, IDC_FC_STEPS, 2);
    Choose(dlg, IDC_FC_LEVEL, 5);
    Item<CNumberEdit>(dlg, IDC_FC_TIME1)->SetNumberText(QStringLiteral("3"));
    // The fields of an account list are reached by adding to the id of the first, so their ids
    // must stay consecutive.
    Item<CNumberEdit>(dlg, IDC_FC_TIME1 + 1)->SetNumberText(QStringLiteral("7"));
    // Times are held in minutes: 480 is 8:00, and the 450 above is 7:30.
    Item<CTimeEdit>(dlg, IDC_FC_TIME_MAX)->SetMinutes(480);
    Item<CNumberEdit>(dlg, IDC_FC_COUNT1 + 2)->SetNumberText(QStringLiteral("40"));
    Item<CNumberEdit>(dlg, IDC_FC_COUNT_MAX)->SetNumberText(QStringLiteral("2"));
    Item<CNumberEdit>(dlg, IDC_FC_FLEX1)->SetNumberText(QStringLiteral("999"));
    Item<CColorButton>(dlg, IDC_FC_COLOR)->ChooseColor(QColor(0, 255, 0));
    Button(dlg, IDOK)->click();
  }
  // Eighteen columns must give eighteen values, so a column left NULL would also show here, by
  // shifting the rest. The colour is pure green, 255 * 256 = 65280.
  EXPECT_EQ(Row(5, "short, name, priority, abscalc, abshours, absvalid1, absvalid2, absvalid3, absvalid4, holstat, "
                   "illstat, frompkapp, fromsave, ctrl1, ctrl2, steps, sendtolevel, color"),
            QStringLiteral("U|Urlaub|3|5|450|T|F|F|T|T|F|F|F|1|1|2|5|65280"));
  // The brackets make trailing blanks visible. The time list ends with an unpadded maximum, 4 * 5
  // + 3 = 23 characters, while the other two pad their last part and have 25.
  EXPECT_EQ(Row(5, "CONCAT('[', t_count, ']'), CONCAT('[', c_count, ']'), CONCAT('[', f_count, ']')"),
            QStringLiteral("[3    7    0    0    480]|[0    0    40   0    2    ]|[999  0    0    0    0    ]"));

  // A short list loads with the missing fields empty.
  Exec("UPDATE mcdef SET t_count='3    7', c_count='' WHERE code=5");
  // No row is selected by hand: the dialog loads the first code when it opens. In "3    7" the
  // second part starts at character 5 and the text ends there, so the third account and the
  // maximum have nothing to show.
  CFunctionCodeDlg dlg;
  dlg.show();
  EXPECT_EQ(Edit(dlg, IDC_FC_TIME1 + 1)->text(), QStringLiteral("7"));
  EXPECT_EQ(Edit(dlg, IDC_FC_TIME1 + 2)->text(), QString());
  EXPECT_EQ(Edit(dlg, IDC_FC_TIME_MAX)->text(), QString());
  EXPECT_EQ(Edit(dlg, IDC_FC_COUNT1 + 2)->text(), QString());
  EXPECT_EQ(Edit(dlg, IDC_FC_FLEX1)->text(), QStringLiteral("999"));
  EXPECT_EQ(Item<CDurationEdit>(dlg, IDC_FC_HOURS)->GetMinutes(), 450);
  EXPECT_FALSE(Button(dlg, IDC_FC_RELEASE)->isChecked());
  EXPECT_TRUE(Button(dlg, IDC_FC_ONLY_ACCOUNTS)->isChecked());
  EXPECT_EQ(Combo(dlg, IDC_FC_STEPS)->currentIndex(), 2);
  EXPECT_EQ(Combo(dlg, IDC_FC_LEVEL)->currentIndex(), 5);
  EXPECT_EQ(Item<CColorButton>(dlg, IDC_FC_COLOR)->GetColor(), 65280);
  // item takes the row first and then the column, the reverse of GetCellText.
  EXPECT_EQ(dlg.List().item(0, 1)->background().color(), QColor(0, 255, 0));

  // The engine reads what was stored.
  CCalcHelper helper;
  // The one-letter short name comes back with a blank in front, so comparing it with "U" would
  // fail.
  EXPECT_EQ(helper.GetFunctionCodeShort(5), QStringLiteral(" U"));
  EXPECT_EQ(helper.GetFunctionCodeCtrl1(5), 1);
}

TEST_F(FunctionCodeDlgTest, EachRefusalWithItsMessage)
{
  Exec("INSERT INTO mcdef (code, name, short) VALUES (4, 'Krank', 'K')");
  CFunctionCodeDlg dlg;
  dlg.show();
  MessageScript script;
  // A case breaks one rule and keeps the others, so the message shows which check refused it. A
  // name of blanks counts as empty, and 25:00 lies beyond the day.
  const struct {
    const char* code;
    const char* shortName;
    const char* name;
    const char* message;
    unsigned icon;
    const char* title;
    int timeField;  // gets timeText (0: none)
    const char* timeText;
  } cases[] = {
    {"", "X", "Neu", "Der eingegebenene Funktionscode ist ungültig. ", MB_ICONSTOP, "", 0, ""},
    {"0", "X", "Neu", "Der eingegebenene Funktionscode ist ungültig. ", MB_ICONSTOP, "", 0, ""},
    {"4", "X", "Neu", "Der Funktionscode exisitert bereits. \nBitte einen anderen wählen ?", MB_ICONSTOP, "", 0, ""},
    {"6", "", "Neu", "Kurzbezeichner hinzufügen.", MB_ICONSTOP, "", 0, ""},
    {"6", "X", "   ", "Bitte einen Bezeichner eingeben.", MB_ICONINFORMATION, "Fehler", 0, ""},
    {"6", "X", "Neu", "Fehlerhafte Eingabe !", MB_ICONSTOP, "Warnung", IDC_FC_HOURS, "x1"},
    {"6", "X", "Neu", "Fehlerhafte Eingabe !", MB_ICONSTOP, "Warnung", IDC_FC_TIME_MAX, "25:00"},
  };
  for (const auto& c : cases) {
    NewCode(dlg, 0, QString::fromLatin1(c.shortName), QString::fromLatin1(c.name));
    // The number is set again as text, because NewCode takes an int and could not leave the field
    // empty.
    Edit(dlg, IDC_FC_CODE)->setText(QString::fromLatin1(c.code));
    if (c.timeField)
      Edit(dlg, c.timeField)->setText(QString::fromLatin1(c.timeText));
    // The answer must be scripted before the click, which does not return until the box is closed.
    script.Expect(IDOK, QString::fromUtf8(c.message));
    Button(dlg, IDOK)->click();
    // Stops the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(script.Shown().empty());
    EXPECT_EQ(script.Shown().back().text, QString::fromUtf8(c.message));
    // The mask keeps the icon bits of the box style and drops those for its buttons.
    EXPECT_EQ(script.Shown().back().style & 0xF0, c.icon) << c.message;
    EXPECT_EQ(script.Shown().back().title, *c.title ? QString::fromLatin1(c.title) : ApplicationTitle()) << c.message;
    // A refusal leaves the entry in the fields for the user to correct.
    EXPECT_EQ(Edit(dlg, IDC_FC_NAME)->text(), QString::fromLatin1(c.name));
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM mcdef"), QStringLiteral("1"));

  // A loaded code saved under a new free number is a second record.
  SelectCode(dlg, 4);
  Edit(dlg, IDC_FC_CODE)->setText(QStringLiteral("8"));
  Edit(dlg, IDC_FC_NAME)->setText(QStringLiteral("Krank lang"));  // the number alone enables nothing
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(code ORDER BY code) FROM mcdef"), QStringLiteral("4,8"));
  // Column 2 of the second row: code 8 is listed after 4.
  EXPECT_EQ(dlg.List().GetCellText(2, 1), QStringLiteral("Krank lang"));
  EXPECT_EQ(Scalar("SELECT name FROM mcdef WHERE code=4"), QStringLiteral("Krank"));
}

TEST_F(FunctionCodeDlgTest, OnlyTheListedChangesEnableSaving)
{
  Exec("INSERT INTO mcdef (code, name, short) VALUES (4, 'Krank', 'K')");
  // Makes the code a day plan with 'Normal', so the plan list is filled. Choosing index 1 below
  // picks the entry already shown, and the choice alone has to enable saving.
  Exec("UPDATE mcdef SET function=1, abscode='7' WHERE code=4");
  CFunctionCodeDlg dlg;
  dlg.show();
  // These build the changes that the loop runs later. The id is copied, since the parameter is
  // gone by then; the dialog is held by reference and outlives them.
  const auto edit = [&dlg](int id) { return [&dlg, id] { static_cast<QLineEdit*>(dlg.GetDlgItem(id))->setText("2"); }; };
  const auto click = [&dlg](int id) { return [&dlg, id] { static_cast<QAbstractButton*>(dlg.GetDlgItem(id))->click(); }; };
  const auto choose = [&dlg](int id) { return [&dlg, id] { Choose(dlg, id, 1); }; };
  const struct {
    const char* what;
    std::function<void()> change;
    bool enables;
  } cases[] = {
    {"name", edit(IDC_FC_NAME), true},
    {"priority", edit(IDC_FC_PRIORITY), true},
    {"time field", edit(IDC_FC_HOURS), true},
    {"time account", edit(IDC_FC_TIME1 + 3), true},
    {"flex maximum", edit(IDC_FC_FLEX_MAX), true},
    {"time maximum", edit(IDC_FC_TIME_MAX), true},
    {"plan list", choose(IDC_FC_PLAN), true},
    {"colour", click(IDC_FC_COLOR), true},
    {"until next booking", click(IDC_FC_UNTIL_NEXT), true},
    {"release as request", click(IDC_FC_RELEASE), true},
    {"code", edit(IDC_FC_CODE), false},
    {"short name", edit(IDC_FC_SHORT), false},
    {"kind", choose(IDC_FC_FUNCTION), false},
    {"vacation statistic", click(IDC_FC_HOLSTAT), false},
    {"illness statistic", click(IDC_FC_ILLSTAT), false},
    {"web steps", choose(IDC_FC_STEPS), false},
    {"web level", choose(IDC_FC_LEVEL), false},
  };
  for (const auto& c : cases) {
    SelectCode(dlg, 4);  // loading disables
    // If the button were still enabled from the case before, the check after the change would
    // prove nothing.
    ASSERT_FALSE(Button(dlg, IDOK)->isEnabled()) << c.what;
    c.change();
    EXPECT_EQ(Button(dlg, IDOK)->isEnabled(), c.enables) << c.what;
    // The click on the colour button opens a palette, which must not stay open over the cases that
    // follow.
    if (auto* palette = Item<CColorButton>(dlg, IDC_FC_COLOR)->Palette())
      palette->hide();
  }
}

TEST_F(FunctionCodeDlgTest, ReadOnlyRightShowsOnly)
{
  Exec("INSERT INTO mcdef (code, name, short) VALUES (4, 'Krank', 'K')");
  // Digits 1 and 4 have to behave alike here.
  for (const int digit : {1, 4}) {
    GiveRight(QStringLiteral("MPG011"), digit);
    CFunctionCodeDlg dlg;
    dlg.show();
    EXPECT_FALSE(Button(dlg, IDC_MASTER_ADD)->isEnabled());
    EXPECT_FALSE(Button(dlg, IDC_MASTER_DELETE)->isEnabled());
    Edit(dlg, IDC_FC_NAME)->setText(QStringLiteral("Geändert"));
    Button(dlg, IDC_FC_TODAY)->click();
    EXPECT_FALSE(Button(dlg, IDOK)->isEnabled()) << digit;
    // Calls the save directly, past the disabled button: it must refuse by itself, with -1.
    EXPECT_EQ(dlg.SaveRecord(), -1);
  }
  EXPECT_EQ(Scalar("SELECT name FROM mcdef"), QStringLiteral("Krank"));
}

TEST_F(FunctionCodeDlgTest, TextsFromTheLanguageTableAndHelp)
{
  Exec("INSERT INTO staticid (id, text) VALUES ('MPG011', 'Codes'), ('ID000122', 'Nummer'), ('ID000057', 'Fehlzeit'), "
       "('ID000233', 'Tagesweise')");
  CFunctionCodeDlg dlg;
  dlg.show();
  // The dialog has read its texts by now. Emptying the table keeps them from other tests, as SetUp
  // clears only mcdef, and the group title set again further down cannot come from the table.
  Exec("DELETE FROM staticid");
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Codes "));
  // The colon is added to the table's text. The name label has no row in the table and keeps its
  // built-in text.
  EXPECT_EQ(dlg.GetDlgItemText(IDC_FC_LABEL_CODE), QStringLiteral("Nummer:"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_FC_TODAY), QStringLiteral("Tagesweise"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_FC_LABEL_NAME), QStringLiteral("Bezeichner :"));
  // Changing the kind and back makes the dialog set the group title anew, which must again use the
  // translated text.
  Choose(dlg, IDC_FC_FUNCTION, kPosDayPlan);
  Choose(dlg, IDC_FC_FUNCTION, kPosAbsence);
  EXPECT_EQ(Item<QGroupBox>(dlg, IDC_FC_GROUP)->title(), QStringLiteral("Fehlzeit"));

  // Has to exist before the click, so that the help call is recorded.
  ViewerScript viewers;
  Button(dlg, IDC_MASTER_HELP)->click();
  ASSERT_EQ(viewers.HelpShown().size(), 1);
  EXPECT_EQ(viewers.HelpShown()[0], QDir::current().absoluteFilePath(QStringLiteral("Hlp/Quorvalis.chm")));
}

TEST_F(FunctionCodeDlgTest, DeleteAfterYes)
{
  Exec("INSERT INTO mcdef (code, name, short) VALUES (4, 'Krank', 'K'), (6, 'Urlaub', 'U')");
  CFunctionCodeDlg dlg;
  dlg.show();
  MessageScript script;
  // The answers are used in this order: the first click on delete meets No and keeps both codes,
  // the second meets Yes.
  script.Expect(IDNO, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
  script.Expect(IDYES, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
  Button(dlg, IDC_MASTER_DELETE)->click();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM mcdef"), QStringLiteral("2"));
  Button(dlg, IDC_MASTER_DELETE)->click();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(code) FROM mcdef"), QStringLiteral("6"));
  // After the deletion the remaining code is loaded, so the fields do not keep the deleted one.
  EXPECT_EQ(Edit(dlg, IDC_FC_NAME)->text(), QStringLiteral("Urlaub"));
}

TEST_F(FunctionCodeDlgTest, TheMenuCommandsTargetOpensTheEditor)
{
  RegisterRulesWindows();
  ModalScript dialogs;
  // RunModal blocks until the dialog closes, so the step that cancels it is scripted beforehand.
  dialogs.Expect<CFunctionCodeDlg>([](CFunctionCodeDlg& dlg) { Button(dlg, IDCANCEL)->click(); });
  EXPECT_EQ(ShellRegistry().RunModal(QStringLiteral("CFunctionCodeDlg"), nullptr), IDCANCEL);
  // The registry outlives the test, so its entries are removed again.
  ShellRegistry().Clear();
}

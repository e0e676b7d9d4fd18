// The break-plan editor against the test server: the kinds of break
// stored and loaded back, the checks in their order, overwriting, the
// list after a save, rights, texts, and what the engine reads.

#include "support/AccountWithout.h"
#include "support/GridInput.h"
#include "support/Shot.h"
#include "calc/PlanData.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "rules/BreakPlanDlg.h"
#include "rules/RulesWindows.h"
#include "shell/ShellRegistry.h"
#include "support/JournalMark.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QAbstractButton>
#include <QTest>
#include <vector>

namespace {
// Takes break plans from the form to the table and back. A test fills the form through Enter or
// Type, saves with the dialog's button and reads the result with Row, which joins the columns of
// one plan into a line for comparing. The breakgrp table is emptied before each test but staticid
// is not, so a test that writes texts there removes them itself. Times are in minutes, both in the
// helpers and in the table, 720 being 12:00.
class BreakPlanDlgTest : public DbTest {
protected:
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    for (const char* name : {"Breakgrp", "StaticID"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name)));
  }
  void SetUp() override
  {
    Exec("DELETE FROM breakgrp");
    GiveRight(QStringLiteral("MPG005"), 0);
  }

  static QString Row(int code)
  {
    // CONCAT_WS skips a NULL column together with its bar, so a column left unset shifts the line
    // and fails the comparison. A number with no row yields an empty string.
    return Scalar(QStringLiteral("SELECT CONCAT_WS('|', name, autobreak, mintotake, aftermin, fromdate, todate, payed) "
                                 "FROM breakgrp WHERE code=%1")
                      .arg(code));
  }
  static QLineEdit* Edit(CBreakPlanDlg& dlg, int id) { return static_cast<QLineEdit*>(dlg.GetDlgItem(id)); }
  static QAbstractButton* Button(CBreakPlanDlg& dlg, int id) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(id)); }
  static void SetTime(CBreakPlanDlg& dlg, int id, int minutes) { static_cast<CTimeEdit*>(dlg.GetDlgItem(id))->SetMinutes(minutes); }
  // Typed from the start of what the field shows.
  static void Type(CBreakPlanDlg& dlg, int id, const char* text)
  {
    QLineEdit* field = Edit(dlg, id);
    field->setFocus();
    field->setCursorPosition(0);
    QTest::keyClicks(field, QString::fromLatin1(text));
  }

  static void SelectCode(CBreakPlanDlg& dlg, int code)
  {
    // Cleared first, so that choosing the row that is already current still counts as a change and
    // loads it.
    dlg.List().setCurrentCell(-1, -1);
    SelectRowOfCode(dlg.List(), code);
  }

  struct Plan {
    int code;
    const char* name;
    bool automatic;
    bool withZone;
    int duration, after, from, to;
    bool bde;
  };
  // The order counts: the add button starts a new record, and the kind is chosen before the zone
  // box, which goes with automatic breaks. The two boxes are toggled by a click, so the helper
  // relies on finding them unticked.
  static void Enter(CBreakPlanDlg& dlg, const Plan& plan)
  {
    Button(dlg, IDC_MASTER_ADD)->click();
    Edit(dlg, IDC_BP_CODE)->setText(QString::number(plan.code));
    Edit(dlg, IDC_BP_NAME)->setText(QString::fromUtf8(plan.name));
    Button(dlg, plan.automatic ? IDC_BP_AUTO_BREAK : IDC_BP_ZONE_BREAK)->click();
    if (plan.withZone)
      Button(dlg, IDC_BP_WITH_ZONE)->click();
    if (plan.bde)
      Button(dlg, IDC_BP_BDE)->click();
    // SetMinutes also fills fields that the chosen kind does not use, so a test can show what the
    // save leaves out.
    SetTime(dlg, IDC_BP_DURATION, plan.duration);
    SetTime(dlg, IDC_BP_AFTER, plan.after);
    SetTime(dlg, IDC_BP_FROM, plan.from);
    SetTime(dlg, IDC_BP_TO, plan.to);
  }
};
} // namespace

TEST_F(BreakPlanDlgTest, TheKindsOfBreakStoreAndReload)
{
  // The stored line holds name, automatic flag, duration, waiting time, from, to and payed, which
  // is T while the BDE box is unticked. "Auto" gets 660 to 840 like "Auto Zone" but stores 0 and 0
  // for want of the zone box.
  const struct {
    Plan plan;
    const char* stored;
    bool withZoneAfterLoad;
  } cases[] = {
    {{3, "Mittag", false, false, 30, 0, 720, 750, false}, "Mittag|0|30|0|720|750|T", false},
    {{5, "Auto", true, false, 30, 360, 660, 840, false}, "Auto|1|30|360|0|0|T", false},  // the zone is not stored
    {{7, "Auto Zone", true, true, 30, 360, 660, 840, true}, "Auto Zone|1|30|360|660|840|F", true},
  };
  {
    CBreakPlanDlg dlg;
    dlg.show();
    for (const auto& c : cases) {
      Enter(dlg, c.plan);
      Button(dlg, IDOK)->click();
      EXPECT_EQ(Row(c.plan.code), QString::fromUtf8(c.stored));
      // The form shows the first plan of the list again.
      EXPECT_EQ(Edit(dlg, IDC_BP_NAME)->text(), QStringLiteral("Mittag"));
      EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
    }
    SelectCode(dlg, 7);
    SaveShot(dlg, QStringLiteral("break-plans"));
  }
  // A fresh dialog, so that the values come from the table and not from what was typed above.
  CBreakPlanDlg dlg;
  dlg.show();
  for (const auto& c : cases) {
    SelectCode(dlg, c.plan.code);
    EXPECT_EQ(Button(dlg, IDC_BP_AUTO_BREAK)->isChecked(), c.plan.automatic);
    EXPECT_EQ(Button(dlg, IDC_BP_WITH_ZONE)->isChecked(), c.withZoneAfterLoad);
    EXPECT_EQ(Button(dlg, IDC_BP_BDE)->isChecked(), c.plan.bde);
    EXPECT_EQ(dlg.GetDlgItem(IDC_BP_AFTER)->isEnabled(), c.plan.automatic);
    // An automatic break opens the zone fields only with its zone box ticked; a zone break has
    // them open anyway.
    EXPECT_EQ(dlg.GetDlgItem(IDC_BP_FROM)->isEnabled(), !c.plan.automatic || c.withZoneAfterLoad);
    EXPECT_EQ(static_cast<CDurationEdit*>(dlg.GetDlgItem(IDC_BP_DURATION))->GetMinutes(), 30);
  }

  // The engine reads the stored plan.
  CDbTable table;
  // ReadBreakWindow takes the row the table stands on, so the seek has to succeed first.
  ASSERT_TRUE(table.Open(QStringLiteral("Breakgrp")) && table.SeekInt(7));
  const CBreakWindow window = ReadBreakWindow(table);
  EXPECT_EQ(window.AutoBreak, 1);
  EXPECT_EQ(window.From, 660);
  EXPECT_EQ(window.To, 840);
  EXPECT_EQ(window.AfterMin, 360);
}

TEST_F(BreakPlanDlgTest, ChecksInTheirOrderRefuseAndWriteNothing)
{
  CBreakPlanDlg dlg;
  dlg.show();
  MessageScript script;
  // The cases with an unreadable time and an empty name hold two errors at once. That the box and
  // the focus concern the time shows that times are checked before the name.
  const struct {
    const char* what;
    const char* code;
    int field;  // a duration field emptied, or 0
    const char* text;
    const char* name;
    const char* message;
    const char* title;
    int focus;
  } cases[] = {
    {"no number", "", 0, "", "Pause", "Fehlerhafte Eingabe !", "Warnung", IDC_BP_CODE},
    {"number 0", "0", 0, "", "Pause", "Fehlerhafte Eingabe !", "Warnung", IDC_BP_CODE},
    {"letters as number", "ab", 0, "", "Pause", "Fehlerhafte Eingabe !", "Warnung", IDC_BP_CODE},
    // Checked whatever the kind, "Abziehen nach" first, before the name.
    // Half-typed times (places left "_").
    {"deduct after", "4", IDC_BP_AFTER, "1_:__", "", "Fehlerhafte Eingabe !", "Warnung", IDC_BP_AFTER},
    {"duration", "4", IDC_BP_DURATION, "__:__", "", "Fehlerhafte Eingabe !", "Warnung", IDC_BP_DURATION},
    {"from", "4", IDC_BP_FROM, "12:3_", "", "Fehlerhafte Eingabe !", "Warnung", IDC_BP_FROM},
    {"to", "4", IDC_BP_TO, "_2:30", "Pause", "Fehlerhafte Eingabe !", "Warnung", IDC_BP_TO},
    {"blank name", "4", 0, "", "   ", "Bitte einen Bezeichner eingeben.", "Fehler", IDC_BP_NAME},
  };
  for (const auto& c : cases) {
    // Focus cannot go to a disabled field, hence an automatic break with zone, which opens them
    // all. Number 0 is replaced in the next line.
    Enter(dlg, {0, c.name, true, true, 30, 360, 720, 750, false});  // every field enabled
    Edit(dlg, IDC_BP_CODE)->setText(QString::fromLatin1(c.code));
    if (c.field)
      Edit(dlg, c.field)->setText(QString::fromLatin1(c.text));
    script.Expect(IDOK, QString::fromUtf8(c.message));
    Button(dlg, IDOK)->click();
    ASSERT_FALSE(script.Shown().empty()) << c.what;
    EXPECT_EQ(script.Shown().back().title, QString::fromLatin1(c.title)) << c.what;
    // The mask 0xF0 cuts the icon out of the message-box style: stop for unreadable input,
    // information for a missing name.
    EXPECT_EQ(script.Shown().back().style & 0xF0, c.focus == IDC_BP_NAME ? MB_ICONINFORMATION : MB_ICONSTOP) << c.what;
    EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(c.focus)) << c.what;
    EXPECT_EQ(Edit(dlg, IDC_BP_NAME)->text(), QString::fromUtf8(c.name)) << c.what;  // the form stays
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM breakgrp"), QStringLiteral("0"));
}

TEST_F(BreakPlanDlgTest, TypedTimesAreReadAsWrittenAndAZoneStaysWithinTheDay)
{
  CBreakPlanDlg dlg;
  dlg.show();
  Enter(dlg, {4, "Mittag", false, false, 0, 0, 0, 0, false});
  Type(dlg, IDC_BP_DURATION, "0:30");
  Type(dlg, IDC_BP_FROM, "12:00");
  Type(dlg, IDC_BP_TO, "12:45");
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Row(4), QStringLiteral("Mittag|0|30|0|720|765|T"));

  MessageScript script;
  for (const char* end : {"25:00", "24:00"}) {
    // The zone starts at 22:00 (1320). An end of 24:00, minute 1440, is refused just like 25:00,
    // so the latest end lies before midnight.
    Enter(dlg, {5, "Nacht", false, false, 30, 0, 1320, 0, false});
    Type(dlg, IDC_BP_TO, end);
    script.Expect(IDOK, QStringLiteral("Fehlerhafte Eingabe !"));
    Button(dlg, IDOK)->click();
    EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(IDC_BP_TO)) << end;
  }
  EXPECT_EQ(Row(5), QString());
}

TEST_F(BreakPlanDlgTest, ANumberInUseOverwritesItsPlanAndDeleteAsksFirst)
{
  Exec("INSERT INTO breakgrp (code, name, autobreak, mintotake, aftermin, fromdate, todate, payed) "
       "VALUES (2, 'Früh', 0, 15, 0, 540, 555, 'T'), (6, 'Spät', 0, 30, 0, 1080, 1110, 'T')");
  CBreakPlanDlg dlg;
  dlg.show();
  // Plan 6 exists with a zone from 1080 to 1110. As an automatic break without zone it must lose
  // these times too, hence 0 and 0 in the row.
  Enter(dlg, {6, "Spät neu", true, false, 45, 540, 0, 0, false});
  Button(dlg, IDOK)->click();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM breakgrp WHERE code=6"), QStringLiteral("1"));
  EXPECT_EQ(Row(6), QStringLiteral("Spät neu|1|45|540|0|0|T"));
  EXPECT_EQ(dlg.List().rowCount(), 2);
  EXPECT_EQ(dlg.List().GetCellText(1, 1), QStringLiteral("Spät neu"));

  MessageScript script;
  // The answers are used in order. The declined click must leave both plan and selection alone, as
  // the second click deletes plan 6 without selecting it again.
  script.Expect(IDNO, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
  script.Expect(IDYES, QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"));
  SelectCode(dlg, 6);
  Button(dlg, IDC_MASTER_DELETE)->click();
  Button(dlg, IDC_MASTER_DELETE)->click();
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(code) FROM breakgrp"), QStringLiteral("2"));
  EXPECT_EQ(Edit(dlg, IDC_BP_NAME)->text(), QStringLiteral("Früh"));
}

// With UPDATE and DELETE taken from the program's account, a change and a
// deletion the server refuses are journalled with the server's message, as
// the booking windows journal theirs, and the box says in German that the
// server refused and that the journal names why, not the driver's text.
TEST_F(BreakPlanDlgTest, AStoreTheServerRefusesIsJournalledAndToldInGerman)
{
  Exec("INSERT INTO breakgrp (code, name, autobreak, mintotake, aftermin, fromdate, todate, payed) "
       "VALUES (2, 'Früh', 0, 15, 0, 540, 555, 'T')");
  // Created after the row is in and before the dialog, so the dialog opens under the reduced
  // rights and, being destroyed in reverse order, is gone before this object is.
  const AccountWithout account({"INSERT", "UPDATE", "DELETE"});
  CBreakPlanDlg dlg;
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  const struct {
    const char* what;
    const char* typed;  // after the name
    int button;
    // A deletion shows two boxes, the question and then the refusal; a change shows the refusal
    // alone.
    std::vector<int> answers;  // the boxes in turn, the refusal's last
    const char* shown;
    const char* journalled;
  } cases[] = {
    {"change", " neu", IDOK, {IDOK},
     "Der Eintrag konnte nicht gespeichert werden. "
     "Der Datenbankserver hat das Speichern abgelehnt; der Grund steht im Journal.",
     "UPDATE command denied"},
    {"deletion", "", IDC_MASTER_DELETE, {IDYES, IDOK},
     "Der Eintrag konnte nicht gelöscht werden. "
     "Der Datenbankserver hat das Speichern abgelehnt; der Grund steht im Journal.",
     "DELETE command denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QLineEdit* name = Edit(dlg, IDC_BP_NAME);
    QTest::mouseClick(name, Qt::LeftButton);
    // The click gives the field the focus and End puts the cursor behind the name, so the change
    // becomes "Früh neu". For the deletion nothing is typed.
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, c.typed);
    // Set before the click so that the lines counted below are those of this case.
    const JournalMark journal;
    {
      MessageScript messages;
      for (const int answer : c.answers)
        messages.Expect(answer);
      QTest::mouseClick(Button(dlg, c.button), Qt::LeftButton);
      ASSERT_EQ(messages.Shown().size(), c.answers.size());
      EXPECT_EQ(messages.Shown().back().text.toStdString(), c.shown);
      EXPECT_EQ(messages.Shown().back().title, QStringLiteral("Fehler"));
    }
    const QStringList lines = journal.NewLines();
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String("Nicht gespeichert, der Datenbankserver lehnte ab: "))
                && lines[0].contains(QLatin1String(c.journalled)) && lines[0].contains(QLatin1String("SQLSTATE 42000")))
        << lines[0].toStdString();
    EXPECT_EQ(Row(2), QStringLiteral("Früh|0|15|0|540|555|T"));
    EXPECT_EQ(dlg.List().rowCount(), 1);
  }
}

TEST_F(BreakPlanDlgTest, ReadOnlyShowsOnlyAndTextsComeFromTheLanguageTable)
{
  Exec("INSERT INTO breakgrp (code, name, autobreak, mintotake, aftermin, fromdate, todate, payed) "
       "VALUES (2, 'Früh', 0, 15, 0, 0, 0, 'T')");
  Exec("INSERT INTO staticid (id, text) VALUES ('MPG005', 'Pausen'), ('ID000213', 'Dauer'), ('ID000122', 'Nummer')");
  GiveRight(QStringLiteral("MPG005"), 1);
  CBreakPlanDlg dlg;
  dlg.show();
  // The open dialog keeps its texts; the rows go now so that later tests do not find them.
  Exec("DELETE FROM staticid");
  // The title gets a blank and the duration label a colon after the text, while the number label
  // takes its text as it is.
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Pausen "));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_BP_LABEL_DURATION), QStringLiteral("Dauer:"));
  EXPECT_EQ(dlg.GetDlgItemText(IDC_BP_LABEL_CODE), QStringLiteral("Nummer"));
  EXPECT_FALSE(Button(dlg, IDC_MASTER_ADD)->isEnabled());
  EXPECT_FALSE(Button(dlg, IDC_MASTER_DELETE)->isEnabled());
  Edit(dlg, IDC_BP_NAME)->setText(QStringLiteral("Geändert"));
  Button(dlg, IDC_BP_AUTO_BREAK)->click();
  EXPECT_FALSE(Button(dlg, IDOK)->isEnabled());
  // Called directly, past the disabled button: the refusal has to lie in the save itself as well.
  EXPECT_EQ(dlg.SaveRecord(), -1);
  EXPECT_EQ(Row(2), QStringLiteral("Früh|0|15|0|0|0|T"));
}

TEST_F(BreakPlanDlgTest, TheMenuCommandsTargetOpensTheEditor)
{
  RegisterRulesWindows();
  ModalScript dialogs;
  // Set up before RunModal, which does not return until the dialog is closed.
  dialogs.Expect<CBreakPlanDlg>([](CBreakPlanDlg& dlg) {
    // Any change of the form enables saving; the number included.
    Edit(dlg, IDC_BP_CODE)->setText(QStringLiteral("9"));
    EXPECT_TRUE(Button(dlg, IDOK)->isEnabled());
    Button(dlg, IDCANCEL)->click();
  });
  EXPECT_EQ(ShellRegistry().RunModal(QStringLiteral("CBreakPlanDlg"), nullptr), IDCANCEL);
  ShellRegistry().Clear();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM breakgrp"), QStringLiteral("0"));
}

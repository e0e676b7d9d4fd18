// Formula lines: the two stored forms as a table of cases, and the editor
// with its grid, its menu, the lines it hands back, its refusals and the
// copy to all day plans.

#include "support/Shot.h"
#include "calc/FormulaLine.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "rules/DayPlanFormulas.h"
#include "rules/FormulaEditorDlg.h"
#include "support/MessageScript.h"
#include "support/TestDatabase.h"
#include "support/TestRights.h"

#include <QAbstractButton>

namespace {
// Takes remark, formula, day, whereas both stored forms put the day before the formula. The text
// is read as UTF-8 so that an umlaut counts as one character in the fixed widths.
CFormulaLine Line(const char* remark, const char* formula, const char* day)
{
  return {QString::fromUtf8(remark), QString::fromUtf8(formula), QString::fromUtf8(day)};
}
} // namespace

TEST(FormulaLineTest, TheTwoStoredFormsRoundTrip)
{
  // The day plan form is remark#day#formula. The fixed form has no separators: the remark fills 18
  // characters, the day the next two, and the formula starts at index 20. "Überstunden ab 8h" has
  // 17 characters and so gets one blank before MO.
  const struct {
    CFormulaLine line;
    const char* dayPlan;
    const char* fixed;
  } cases[] = {
    {Line("R", "T1=T1+5", "SO"), "R#SO#T1=T1+5", "R                 SOT1=T1+5"},
    {Line("", "", "  "), "#  #", "                    "},
    {Line("Überstunden ab 8h", "IF REG>480 T2=REG-480", "MO"), "Überstunden ab 8h#MO#IF REG>480 T2=REG-480",
     "Überstunden ab 8h MOIF REG>480 T2=REG-480"},
    {Line("", "END", "5 "), "#5 #END", "                  5 END"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteDayPlanFormula(c.line), QString::fromUtf8(c.dayPlan));
    EXPECT_EQ(ReadDayPlanFormula(QString::fromUtf8(c.dayPlan)), c.line) << c.dayPlan;
    EXPECT_EQ(WriteFixedFormFormula(c.line), QString::fromUtf8(c.fixed));
    CFormulaLine fixed = ReadFixedFormFormula(QString::fromUtf8(c.fixed));
    // The fixed form pads the remark with blanks up to 18 characters, so they are trimmed before
    // the comparison.
    fixed.remark = fixed.remark.trimmed();
    EXPECT_EQ(fixed, c.line) << c.fixed;
  }
  // Reading what no editor wrote.
  EXPECT_EQ(ReadDayPlanFormula(QString()), CFormulaLine());
  // Without separators the editor reads an empty line, while the engine, further down, takes the
  // same text as a formula.
  EXPECT_EQ(ReadDayPlanFormula(QStringLiteral("T1=5")), CFormulaLine());
  // Only the first two # separate; a later one stays part of the formula.
  EXPECT_EQ(ReadDayPlanFormula(QStringLiteral("a#b#c#d")), Line("a", "c#d", "b"));
  EXPECT_EQ(ReadFixedFormFormula(QString()), CFormulaLine());
  // The remark is cut after 18 characters, and the empty day is written as two blanks to keep the
  // formula in its place.
  EXPECT_EQ(WriteFixedFormFormula(Line("eine sehr lange Bemerkung", "X", "")), QStringLiteral("eine sehr lange Be  X"));
  // The engine's reading of each form.
  EXPECT_EQ(EngineDayPlanFormula(QStringLiteral("R#SO#T1=T1+5")), QStringLiteral("SO#T1=T1+5"));
  EXPECT_EQ(EngineDayPlanFormula(QStringLiteral("T1=5")), QStringLiteral("T1=5"));
  EXPECT_EQ(EngineFixedFormFormula(QStringLiteral("R                 SOT1=T1+5")), QStringLiteral("SO#T1=T1+5"));
  // A formula of nothing but blanks leaves the engine no line at all, not even the day filter.
  EXPECT_EQ(EngineFixedFormFormula(QStringLiteral("R                 SO  ")), QString());
  EXPECT_EQ(TwoCharDayFilter(QStringLiteral("5")), QStringLiteral("5 "));
  EXPECT_EQ(TwoCharDayFilter(QStringLiteral("SOM")), QStringLiteral("SO"));
}

TEST(FormulaLineTest, LinesThatWouldNotComeBackAreNamed)
{
  const QString formula48(48, u'x');
  // An empty result means the line fits. The second argument chooses the form: true for the one
  // with #, false for the fixed one.
  EXPECT_TRUE(FormulaLineFault(Line("", "", "  "), true).isEmpty());
  EXPECT_TRUE(FormulaLineFault({QString(), QString(46, u'x'), QStringLiteral("SO")}, true).isEmpty());  // 50
  // The # form holds 50 characters: 46 of formula, two of day and two separators just fit, and one
  // more does not.
  EXPECT_FALSE(FormulaLineFault({QString(), QString(47, u'x'), QStringLiteral("SO")}, true).isEmpty());
  // A # in the remark or the day would shift the split, and the line would read back with its
  // parts in the wrong fields.
  EXPECT_FALSE(FormulaLineFault(Line("a#b", "T1=1", "  "), true).isEmpty());
  EXPECT_FALSE(FormulaLineFault(Line("", "T1=1", "#S"), true).isEmpty());
  EXPECT_TRUE(FormulaLineFault(Line("a#b", "T1=1", "  "), false).isEmpty());   // the fixed form cuts by place
  // The fixed form also holds 50: 18 + 2 + 30. A remark of 40 characters passes, since writing
  // cuts it to 18, but a formula of 31 is refused.
  EXPECT_TRUE(FormulaLineFault({QString(40, u'r'), QString(30, u'x'), QString()}, false).isEmpty());
  EXPECT_FALSE(FormulaLineFault({QString(), QString(31, u'x'), QString()}, false).isEmpty());
}

namespace {
class FormulaEditorDlgTest : public DbTest {
protected:
  // This hides the static function of the base class, so that one has to be called by hand, and
  // before the table is opened. The table is made once; SetUp() only replaces its rows.
  static void SetUpTestSuite()
  {
    DbTest::SetUpTestSuite();
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("DayProg")));
  }
  void SetUp() override
  {
    Exec("DELETE FROM dayprog");
    // NULL, blank and filled columns are mixed on purpose, so that a copy can be seen to overwrite
    // each kind.
    Exec("INSERT INTO dayprog (code, name, formel1, formel2, formel3) VALUES (1, 'Normal', 'A#SO#T1=1', '#  #T2=2', NULL), "
         "(2, 'Früh', 'B#MO#T3=3', NULL, 'C#DI#T4=4'), (3, 'Spät', NULL, NULL, NULL)");
    // Digit 0 is full access, under which the copy button is offered; the last test lowers it to 1
    // and 2.
    GiveRight(QStringLiteral("MPG001"), 0);
  }
  static QAbstractButton* Button(CFormulaEditorDlg& dlg, int id) { return static_cast<QAbstractButton*>(dlg.GetDlgItem(id)); }
  // Sends the grid's menu notification directly, so no popup has to be opened. The current cell is
  // set first because the record carries only the command, not the row.
  static void Menu(CFormulaEditorDlg& dlg, int row, int command)
  {
    dlg.Grid().setCurrentCell(row, 1);
    NotifyRecord record;
    record.code = command;
    SendNotify(&dlg.Grid(), NM_GRID_MENUCOMMAND, record);
  }
  // Joins one column from top to bottom with |, so that blank rows show as empty places between
  // the bars.
  static QString Column(CFormulaEditorDlg& dlg, int col)
  {
    QStringList texts;
    for (int row = 0; row < dlg.Grid().rowCount(); ++row)
      texts << dlg.Grid().GetCellText(col, row);
    return texts.join(u'|');
  }
  // The members are set before show() because the tests read the filled grid right after it. There
  // are three lines, so a larger count leaves blank rows at the end.
  static void Open(CFormulaEditorDlg& dlg, int kind, int lines)
  {
    dlg.m_nKind = kind;
    dlg.m_nPlanCode = 1;
    dlg.m_nLineCount = lines;
    dlg.m_lines = {Line("r1", "T1=1", "SO"), Line("r2", "T2=2", "MO"), Line("r3", "T3=3", "  ")};
    dlg.show();
  }
};
} // namespace

TEST_F(FormulaEditorDlgTest, InsertAndDeleteMoveRowsWithTheirNumbers)
{
  CFormulaEditorDlg dlg;
  Open(dlg, -1, 4);
  EXPECT_EQ(Column(dlg, kColNumber), QStringLiteral("1|2|3|4"));
  EXPECT_EQ(Column(dlg, kColFormula), QStringLiteral("T1=1|T2=2|T3=3|"));
  EXPECT_FALSE(Button(dlg, IDC_FE_COPY)->isVisible());
  SaveShot(dlg, QStringLiteral("formula-editor"));

  Menu(dlg, 1, ID_FE_INSERT_ROW);
  // The new row goes in above the current one and has no number. The rows below keep theirs, and
  // the grid is now one row longer than the line count.
  EXPECT_EQ(Column(dlg, kColNumber), QStringLiteral("1||2|3|4"));
  EXPECT_EQ(Column(dlg, kColFormula), QStringLiteral("T1=1||T2=2|T3=3|"));
  Menu(dlg, 0, ID_FE_DELETE_ROW);
  // The deleted row takes its number 1 along, and a blank row is added at the end, so the grid
  // stays at five rows.
  EXPECT_EQ(Column(dlg, kColNumber), QStringLiteral("|2|3|4|"));
  EXPECT_EQ(Column(dlg, kColRemark), QStringLiteral("|r2|r3||"));

  // Typed: a day filter of one and of three characters; a row beyond the
  // line count is dropped.
  dlg.Grid().SetCellText(kColDayFilter, 1, QStringLiteral("5"));
  dlg.Grid().SetCellText(kColDayFilter, 2, QStringLiteral("SAM"));
  // Index 4 is the fifth row, while m_nLineCount is 4.
  dlg.Grid().SetCellText(kColFormula, 4, QStringLiteral("T9=9"));
  Button(dlg, IDOK)->click();
  EXPECT_EQ(dlg.result(), IDOK);
  ASSERT_EQ(dlg.m_lines.size(), 4u);
  // Lines are handed back by their place in the grid, not by the number shown. A blank row comes
  // back with two blanks as its day, not with an empty one.
  EXPECT_EQ(dlg.m_lines[0], Line("", "", "  "));
  EXPECT_EQ(dlg.m_lines[1], Line("r2", "T2=2", "5 "));
  EXPECT_EQ(dlg.m_lines[2], Line("r3", "T3=3", "SA"));
  EXPECT_EQ(dlg.m_lines[3], Line("", "", "  "));
}

TEST_F(FormulaEditorDlgTest, LinesThatDoNotFitAreRefusedByNumber)
{
  const struct {
    int kind;
    int col;
    QString text;
    const char* named;
  } cases[] = {
    {0, kColRemark, QStringLiteral("mit # Zeichen"), "Zeile 2: "},
    {0, kColDayFilter, QStringLiteral("#"), "Zeile 2: "},
    {0, kColFormula, QString(50, u'x'), "Zeile 2: "},
    {-1, kColFormula, QString(31, u'x'), "Zeile 2: "},
  };
  for (const auto& c : cases) {
    CFormulaEditorDlg dlg;
    Open(dlg, c.kind, 3);
    dlg.Grid().SetCellText(c.col, 1, c.text);
    MessageScript script;
    script.Expect(IDOK, QString::fromLatin1(c.named));
    Button(dlg, IDOK)->click();
    EXPECT_TRUE(dlg.isVisible()) << c.named;
    // The refusal moves the cursor to the faulty row, so the user lands where the correction is
    // needed.
    EXPECT_EQ(dlg.Grid().currentRow(), 1);
    EXPECT_EQ(dlg.m_lines[1], Line("r2", "T2=2", "MO"));  // nothing handed back
    Button(dlg, IDCANCEL)->click();
  }
}

TEST_F(FormulaEditorDlgTest, TheCopySetsEveryDayPlanToTheStoredLines)
{
  CFormulaEditorDlg dlg;
  Open(dlg, kFormulaDayPlanKind, 3);
  ASSERT_TRUE(Button(dlg, IDC_FE_COPY)->isVisible());
  dlg.Grid().SetCellText(kColFormula, 0, QStringLiteral("T8=8"));  // not saved: not copied
  MessageScript script;
  script.Expect(IDNO, QStringLiteral("Sollen diese Formel auf alle anderen Tagespläne übertragen werden?"));
  Button(dlg, IDC_FE_COPY)->click();
  EXPECT_EQ(Scalar("SELECT formel1 FROM dayprog WHERE code=2"), QStringLiteral("B#MO#T3=3"));
  // The two answers are used in this order: first the question, then the notice that the copy is
  // done.
  script.Expect(IDYES, QStringLiteral("Tagespläne"));
  script.Expect(IDOK, QStringLiteral("Formeln wurden erfolgreich kopiert!"));
  Button(dlg, IDC_FE_COPY)->click();
  // CONCAT_WS skips NULL, so IFNULL makes one visible as "-". None appears: the NULL in formel3 of
  // plan 1 is copied as empty text, and plan 1 itself is rewritten the same way. T8=8 is missing
  // because the copy reads the stored plan, not the grid.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(CONCAT_WS('|', formel1, formel2, IFNULL(formel3, '-')) ORDER BY code SEPARATOR ' ') "
                   "FROM dayprog"),
            QStringLiteral("A#SO#T1=1|#  #T2=2| A#SO#T1=1|#  #T2=2| A#SO#T1=1|#  #T2=2|"));
  // Only the formula columns are overwritten; the names stay.
  EXPECT_EQ(Scalar("SELECT GROUP_CONCAT(name ORDER BY code) FROM dayprog"), QStringLiteral("Normal,Früh,Spät"));

  // A plan not stored yet: nothing happens, nothing is said.
  dlg.m_nPlanCode = 99;
  script.Expect(IDYES, QStringLiteral("Tagespläne"));
  Button(dlg, IDC_FE_COPY)->click();
  // Four messages in all: the question declined, the question accepted with its notice, and the
  // question for plan 99, with no notice after it.
  EXPECT_EQ(script.Shown().size(), 4u);
}

TEST_F(FormulaEditorDlgTest, TheCopyIsOfferedOnlyAtFullAccessToDayPlans)
{
  for (const int digit : {1, 2}) {
    GiveRight(QStringLiteral("MPG001"), digit);
    CFormulaEditorDlg dlg;
    Open(dlg, kFormulaDayPlanKind, 3);
    EXPECT_FALSE(Button(dlg, IDC_FE_COPY)->isVisible()) << digit;
    Button(dlg, IDC_FE_COPY)->click();  // hidden buttons still click: nothing may happen
    EXPECT_EQ(Scalar("SELECT formel1 FROM dayprog WHERE code=2"), QStringLiteral("B#MO#T3=3"));
  }
  // Only as many columns as the editor has lines.
  EXPECT_EQ(CopyFormulasToAllDayPlans(3, 2), FormulaCopyResult::Copied);
  EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', formel1, formel2, formel3) FROM dayprog WHERE code=2"), QStringLiteral("||C#DI#T4=4"));
}

#include "calc/FormulaLine.h"
#include "calc/TimeCalc.h"
#include "platform/Journal.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QStringList>

namespace {
// A formula with the values set before it runs and the values that differ
// afterwards, written as the formulas name them ("C1=2 T3=-5 F7=1.5").
// HOL, HOLTYPE, PRE and PRETYPE set the holiday facts of the day.
struct FormulaCase {
  const char* formula;
  const char* before = "";
  const char* after = "";
  int result = -1;
  const char* date = "20240115"; // a Monday
  int mode = 0;
};

const FormulaCase kCases[] = {
  // Left to right, no precedence, every step stored in the target.
  {.formula = "C1=C2+C3*2", .before = "C2=1 C3=2", .after = "C1=6"},
  {.formula = "C1=C2+C3*C1", .before = "C1=1 C2=2 C3=3", .after = "C1=25"},
  {.formula = "C1=C2+C1", .before = "C1=1 C2=2", .after = "C1=3"},
  {.formula = "C1=10-4/4", .after = "C1=1.5"},
  {.formula = "C1=7/2", .after = "C1=3.5"},
  {.formula = "T1=7/2", .after = "T1=3"},
  {.formula = "T1=-7/2", .after = "T1=-3"},
  {.formula = "T1=NOR*0.5+0.5", .before = "NOR=5", .after = "T1=2"},
  {.formula = "T1=T1*0.5*2", .before = "T1=5", .after = "T1=4"},
  {.formula = "C1=C1*0.5*2", .before = "C1=5", .after = "C1=5"},
  {.formula = "C1=-5", .after = "C1=-5"},
  {.formula = "C1=C2*-3", .before = "C2=4", .after = "C1=-12"},
  {.formula = "C1=5--3", .after = "C1=8"},
  {.formula = "C1 = C2 + 1 ", .before = "C2=2", .after = "C1=3"},
  {.formula = "C1=0.25+.5", .after = "C1=0.75"},
  {.formula = "C1=1.5.9", .after = "C1=1.5"},
  {.formula = "C1=5%3", .after = "C1=5"},
  {.formula = "C1=5/0+3", .after = "C1=3"},
  {.formula = "T1=T1/C2", .before = "T1=50", .after = "T1=0"},
  {.formula = "C1=", .before = "C1=4", .after = "C1=0"},
  {.formula = "c1=c2+1", .before = "C2=2", .after = "C1=3"},
  // Targets.
  {.formula = "C40=1", .after = "C40=1"},
  {.formula = "T50=1", .after = "T50=1"},
  {.formula = "T12 =7", .after = "T12=7"},
  {.formula = "REG=1", .after = "REG=1"},
  {.formula = "NOR=2.9", .after = "NOR=2"},
  {.formula = "BAL=BAL-120", .before = "BAL=30", .after = "BAL=-90"},
  {.formula = "KAP=4", .after = "KAP=4"},
  {.formula = "SPA=SPA+5", .before = "SPA=1", .after = "SPA=6"},
  {.formula = "C41=1"},
  {.formula = "T51=1"},
  {.formula = "C0=1"},
  {.formula = "T0=1"},
  {.formula = "F0=1"},
  {.formula = "SBL=5"},
  {.formula = "GBA=5"},
  {.formula = "NPT=5"},
  {.formula = "DAT=5"},
  {.formula = "X=5"},
  {.formula = "=5"},
  {.formula = "C1"},
  // PF1 is no target; the scan back from the "=" finds the flex account F1 in it.
  {.formula = "PF1=5", .after = "F1=5"},
  // Operands.
  {.formula = "T1=REG+NOR+BAL+SBL+GBA+KAP+SPA+NPT",
   .before = "REG=1 NOR=2 BAL=4 SBL=8 KAP=16 SPA=32 NPT=64",
   .after = "T1=135"},
  {.formula = "T5=NPT", .before = "NPT=42", .after = "T5=42"},
  {.formula = "C1=PF1+PF2+PF3+PF4+PTF", .before = "PF1=0.5 PF2=1 PF3=2 PF4=4 PTF=50", .after = "C1=57.5"},
  {.formula = "C1=C41+2", .before = "C1=9", .after = "C1=2"},
  {.formula = "C1=T51+2", .after = "C1=2"},
  {.formula = "C1=DAT", .before = "C1=9", .after = "C1=0"},
  // Flex accounts: an assignment takes a slot, a reading never does.
  {.formula = "F7=F7+1", .after = "F7=1"},
  {.formula = "F7=F7*2", .before = "F3=1 F7=3", .after = "F7=6"},
  {.formula = "F12=2.5", .after = "F12=2.5"},
  {.formula = "F7=0", .after = "F7=0"},
  {.formula = "C1=C2+F7", .before = "C2=2", .after = "C1=2"},
  // Conditions; the "=" of ">=" and "<=" is never the assignment.
  {.formula = "IF C1>=5 C2=C2+1", .before = "C1=5 C2=1", .after = "C2=2"},
  {.formula = "IF C1>=5 C2=C2+1", .before = "C1=4.5 C2=1"},
  {.formula = "IF C1=>5 C2=1", .before = "C1=5", .after = "C2=1"},
  {.formula = "IF C1<=5 C2=1", .before = "C1=5", .after = "C2=1"},
  {.formula = "IF C1=<5 C2=1", .before = "C1=6"},
  {.formula = "IF C1<5 C2=1", .before = "C1=5"},
  {.formula = "IF C1<5 C2=1", .before = "C1=4", .after = "C2=1"},
  {.formula = "IF C1>5 C2=1", .before = "C1=6", .after = "C2=1"},
  {.formula = "IF C1>5 C2=1", .before = "C1=5"},
  {.formula = "IF C1=5 C2=1", .before = "C1=5", .after = "C2=1"},
  {.formula = "IF C1=5 C2=1", .before = "C1=5.5"},
  {.formula = "IF C1 5 C2=1", .before = "C1=5"},
  {.formula = "if c1>0 c2=1", .before = "C1=1", .after = "C2=1"},
  {.formula = "IF (C1 > 0) C2=1", .before = "C1=1", .after = "C2=1"},
  {.formula = "IF BAL<-60 END", .before = "BAL=-61", .result = 999},
  {.formula = "IF BAL<-60 END", .before = "BAL=-60"},
  {.formula = "IF SBL>GBA C1=1", .before = "SBL=5"},
  {.formula = "IF SBL=GBA C1=1", .before = "SBL=5", .after = "C1=1"},
  {.formula = "IF NPT>480 C1=1", .before = "NPT=481", .after = "C1=1"},
  {.formula = "IF KAP<SPA C1=1", .before = "SPA=1", .after = "C1=1"},
  {.formula = "IF PF2>PF1 C1=1", .before = "PF2=0.5", .after = "C1=1"},
  {.formula = "IF REG>NOR BAL=0", .before = "REG=500 NOR=480 BAL=20", .after = "BAL=0"},
  {.formula = "IF DAT=20240115 C1=1", .after = "C1=1"},
  {.formula = "IF DAT=20240115 C1=1", .date = "20240116"},
  {.formula = "IF F7>1 C1=1", .before = "F7=1.5", .after = "C1=1"},
  {.formula = "IF F7>1 C1=1"},
  // A named right operand begins the statement; a literal does not.
  {.formula = "IF C1>C2=7", .before = "C1=9 C2=1", .after = "C2=7"},
  {.formula = "IF C1>5=7", .before = "C1=9"},
  // The left operand reads all its digits, the right C and T two characters, F all.
  {.formula = "IF T123=0 C2=1", .before = "T12=5", .after = "C2=1"},
  {.formula = "IF T1=T123 C2=1", .before = "T1=5 T12=5", .after = "C2=1"},
  {.formula = "IF C1=F123 C2=1", .before = "C1=4 F123=4", .after = "C2=1"},
  {.formula = "IF C41=0 C2=1", .before = "C40=1", .after = "C2=1"},
  // Nothing behind IF: false. The left operand is the first name behind IF,
  // here C2, so that the condition reads C2=1.
  {.formula = "C2=1 IF"},
  {.formula = "IF 5>0 C2=1"},
  {.formula = "IF 5>0 C2=1 C3=1", .before = "C2=1", .after = "C3=1"},
  // END and JMP anywhere; END wins over an assignment.
  {.formula = "END", .result = 999},
  {.formula = "C1=1 END", .result = 999},
  {.formula = "IF C1>0 END", .before = "C1=0"},
  {.formula = "JMP3", .result = 3},
  {.formula = "IF C1>0 JMP 12", .before = "C1=1", .result = 12},
  {.formula = "JMP", .result = 0},
  {.formula = "jmp7", .result = 7},
  // Day filters of day-plan formulas: day of the month, 31 the last one.
  {.formula = "15#C1=1", .after = "C1=1"},
  {.formula = "15#C1=1", .date = "20240116"},
  {.formula = "31#C1=1", .after = "C1=1", .date = "20240229"},
  {.formula = "31#C1=1", .after = "C1=1", .date = "20230228"},
  {.formula = "31#C1=1", .after = "C1=1", .date = "20240430"},
  {.formula = "31#C1=1", .after = "C1=1", .date = "20240531"},
  {.formula = "31#C1=1", .date = "20240530"},
  {.formula = "30#C1=1", .date = "20240229"},
  {.formula = "30#C1=1", .after = "C1=1", .date = "20240430"},
  {.formula = "30#C1=1", .date = "20240531"},
  {.formula = "5 #C1=1", .after = "C1=1", .date = "20240105"},
  // Period plans ignore numbers, time groups take them as months.
  {.formula = "15#C1=1", .after = "C1=1", .date = "20240116", .mode = 1},
  {.formula = "1#C1=1", .after = "C1=1", .date = "20240116", .mode = 2},
  {.formula = "2#C1=1", .date = "20240116", .mode = 2},
  {.formula = "16#C1=1", .date = "20240116", .mode = 2},
  // Weekdays (14 January 2024 is a Sunday), in every mode.
  {.formula = "SO#C1=1", .after = "C1=1", .date = "20240114"},
  {.formula = "MO#C1=1", .after = "C1=1", .date = "20240115"},
  {.formula = "DI#C1=1", .after = "C1=1", .date = "20240116"},
  {.formula = "MI#C1=1", .after = "C1=1", .date = "20240117"},
  {.formula = "DO#C1=1", .after = "C1=1", .date = "20240118"},
  {.formula = "FR#C1=1", .after = "C1=1", .date = "20240119"},
  {.formula = "SA#C1=1", .after = "C1=1", .date = "20240120"},
  {.formula = "MO#C1=1", .date = "20240116"},
  {.formula = "SA#C1=1", .date = "20240114"},
  {.formula = "mo#c1=1", .after = "C1=1"},
  {.formula = "FR#C1=1", .date = "20240118", .mode = 1},
  {.formula = "FR#C1=1", .after = "C1=1", .date = "20240119", .mode = 2},
  {.formula = "MO#IF C1>0 C2=1", .before = "C1=1", .date = "20240116"},
  // Holidays and the days before them.
  {.formula = "FT#C1=1", .before = "HOL=1", .after = "C1=1"},
  {.formula = "FT#C1=1"},
  {.formula = "VF#C1=1", .before = "PRE=1", .after = "C1=1"},
  {.formula = "VF#C1=1", .before = "HOL=1"},
  {.formula = "FT#C1=1", .before = "HOL=1", .after = "C1=1", .mode = 2},
  // Blanks and unknown codes: every day.
  {.formula = "  #C1=1", .after = "C1=1"},
  {.formula = "XY#C1=1", .after = "C1=1"},
  {.formula = "F7#C1=1", .after = "C1=1"},
  {.formula = "0#C1=1", .after = "C1=1"},
  // Lines left unused in the editors, once the loader has cut them: "##",
  // "#  #", an empty text, a blank fixed-form day field.
  {.formula = "#", .before = "C1=1"},
  {.formula = "  #", .before = "C1=1"},
  {.formula = "", .before = "C1=1"},
  {.formula = "  ", .before = "C1=1", .mode = 1},
  {.formula = "  ", .before = "C1=1", .mode = 2},
};

// The values that formulas read and write, with the record they run on.
struct FormulaState {
  CTimeCalc calc;
  CDayResult record;

  void Set(const QString& name, double value)
  {
    const int n = name.mid(1).toInt();
    if (name == QLatin1String("HOL"))
      calc.DayState().holiday = static_cast<int>(value);
    else if (name == QLatin1String("HOLTYPE"))
      calc.DayState().holidayType = static_cast<int>(value);
    else if (name == QLatin1String("PRE"))
      calc.DayState().preHoliday = static_cast<int>(value);
    else if (name == QLatin1String("PRETYPE"))
      calc.DayState().nextHolidayType = static_cast<int>(value);
    else if (name == QLatin1String("REG"))
      record.Ist = static_cast<int>(value);
    else if (name == QLatin1String("NOR"))
      record.Soll = static_cast<int>(value);
    else if (name == QLatin1String("BAL"))
      record.DSaldo = static_cast<int>(value);
    else if (name == QLatin1String("SBL"))
      record.Saldo = static_cast<int>(value);
    else if (name == QLatin1String("KAP"))
      calc.CarriedValues().cappingSum = static_cast<int>(value);
    else if (name == QLatin1String("SPA"))
      calc.CarriedValues().savedTimeSum = static_cast<int>(value);
    else if (name == QLatin1String("NPT"))
      calc.PresenceSpan() = static_cast<int>(value);
    else if (name == QLatin1String("PTF"))
      calc.Person().PTF = value;
    else if (name.startsWith(QLatin1String("PF")))
      calc.Person().PF[name.mid(2).toInt() - 1] = value;
    else if (name[0] == u'C')
      record.Count[n - 1] = value;
    else if (name[0] == u'T')
      record.Time[n - 1] = static_cast<int>(value);
    else if (name[0] == u'F')
      FindFlexSlot(calc.Flex(), n, true)->value = value;
    else
      ADD_FAILURE() << "unknown name " << name.toStdString();
  }

  void Set(const char* assignments)
  {
    for (const QString& assignment : QString::fromLatin1(assignments).split(u' ', Qt::SkipEmptyParts))
      Set(assignment.section(u'=', 0, 0), assignment.section(u'=', 1).toDouble());
  }

  // Every value that is not 0 (PTF always), and every flex slot in use.
  std::string Describe()
  {
    QStringList values;
    const auto add = [&values](const QString& name, double value) {
      if (value != 0.0)
        values << name + u'=' + QString::number(value);
    };
    for (int i = 0; i < 40; ++i)
      add(QStringLiteral("C%1").arg(i + 1), record.Count[i]);
    for (int i = 0; i < 50; ++i)
      add(QStringLiteral("T%1").arg(i + 1), record.Time[i]);
    for (const CFlexSlot& slot : calc.Flex())
      if (slot.code != 0)
        values << QStringLiteral("F%1=%2").arg(slot.code).arg(slot.value);
    add(QStringLiteral("REG"), record.Ist);
    add(QStringLiteral("NOR"), record.Soll);
    add(QStringLiteral("BAL"), record.DSaldo);
    add(QStringLiteral("SBL"), record.Saldo);
    add(QStringLiteral("KAP"), calc.CarriedValues().cappingSum);
    add(QStringLiteral("SPA"), calc.CarriedValues().savedTimeSum);
    add(QStringLiteral("NPT"), calc.PresenceSpan());
    for (int i = 0; i < 4; ++i)
      add(QStringLiteral("PF%1").arg(i + 1), calc.Person().PF[i]);
    values << QStringLiteral("PTF=%1").arg(calc.Person().PTF);
    return values.join(u' ').toStdString();
  }
};

void RunSet(FormulaState& state, const QStringList& formulas, int mode)
{
  state.calc.RunFormulaSet(std::span(formulas.constData(), formulas.size()), QStringLiteral("20240115"),
                           &state.record, mode);
}

int JournalLines()
{
  QFile journal(JournalPath());
  return journal.open(QIODevice::ReadOnly) ? static_cast<int>(journal.readAll().count('\n')) : 0;
}
} // namespace

class FormulaTest : public DbTest {};

TEST_F(FormulaTest, EachFormulaChangesExactlyTheValuesItNames)
{
  for (const FormulaCase& c : kCases) {
    FormulaState actual;
    actual.Set(c.before);
    FormulaState expected;
    expected.Set(c.before);
    expected.Set(c.after);
    EXPECT_EQ(actual.calc.RunFormula(QString::fromLatin1(c.formula), QString::fromLatin1(c.date), &actual.record,
                                     c.mode),
              c.result)
        << c.formula << " on " << c.date << " mode " << c.mode;
    EXPECT_EQ(actual.Describe(), expected.Describe()) << c.formula << " on " << c.date << " mode " << c.mode;
  }
}

// Period-plan and time-group lines are stored without "#": remark in 18
// places, the two-character day field, the formula.
TEST_F(FormulaTest, FixedFormLinesKeepTheirDayFieldApartFromTheFormula)
{
  const struct {
    const char* day;
    const char* formula;
    const char* date;
    int mode;
    const char* after;
  } cases[] = {
    // "DI" before "F1=1" must not read as a condition "IF1=1".
    {"DI", "F1=1", "20240116", 1, "F1=1"},
    {"DI", "F1=1", "20240115", 1, ""},
    {"MO", "C1=1", "20240115", 1, "C1=1"},
    {"  ", "C1=1", "20240115", 2, "C1=1"},
    // A number is a month for time groups and means nothing in a week close.
    {"1 ", "C1=1", "20240131", 2, "C1=1"},
    {"2 ", "C1=1", "20240131", 2, ""},
    {"2 ", "C1=1", "20240131", 1, "C1=1"},
  };
  for (const auto& c : cases) {
    const QString stored =
        WriteFixedFormFormula({QStringLiteral("Bemerkung"), QString::fromLatin1(c.formula), QString::fromLatin1(c.day)});
    FormulaState state;
    FormulaState expected;
    expected.Set(c.after);
    const QString engine = EngineFixedFormFormula(stored);
    state.calc.RunFormulaSet(std::span(&engine, 1), QString::fromLatin1(c.date), &state.record, c.mode);
    EXPECT_EQ(state.Describe(), expected.Describe()) << c.day << c.formula << " on " << c.date << " mode " << c.mode;
  }
}

TEST_F(FormulaTest, HolidayKindsFilterOnlyTheirOwnHolidays)
{
  for (int kind = 1; kind <= 6; ++kind) {
    for (const auto& [letter, facts] : {std::pair{"F", "HOL=1 HOLTYPE=%1"}, std::pair{"V", "PRE=1 PRETYPE=%1"}}) {
      const QString formula = QStringLiteral("%1%2#C1=C1+1").arg(QLatin1String(letter)).arg(kind);
      for (int mode = 0; mode <= 2; ++mode) {
        for (int dayKind = 1; dayKind <= 6; ++dayKind) {
          FormulaState state;
          state.Set(QString::fromLatin1(facts).arg(dayKind).toLatin1().constData());
          state.calc.RunFormula(formula, QStringLiteral("20240115"), &state.record, mode);
          EXPECT_EQ(state.record.Count[0], dayKind == kind ? 1.0 : 0.0)
              << formula.toStdString() << " mode " << mode << " kind of the day " << dayKind;
        }
        // The kind alone, without the holiday itself, is no match.
        FormulaState state;
        state.Set(QStringLiteral("HOLTYPE=%1 PRETYPE=%1").arg(kind).toLatin1().constData());
        state.calc.RunFormula(formula, QStringLiteral("20240115"), &state.record, mode);
        EXPECT_EQ(state.record.Count[0], 0.0) << formula.toStdString();
      }
    }
  }
}

TEST_F(FormulaTest, FullFlexTableSkipsTheAssignmentAndReadsZero)
{
  FormulaState state;
  for (int code = 1; code <= 20; ++code)
    state.Set(QStringLiteral("F%1").arg(code), code);
  const std::string full = state.Describe();
  state.calc.RunFormula(QStringLiteral("F21=F21+1"), QStringLiteral("20240115"), &state.record, 0);
  EXPECT_EQ(state.Describe(), full);
  state.calc.RunFormula(QStringLiteral("F20=F20+1+F21"), QStringLiteral("20240115"), &state.record, 0);
  EXPECT_EQ(state.calc.Flex()[19].value, 21.0);
}

TEST_F(FormulaTest, SetsFollowJumpsAndEndAndSkipUnusedLines)
{
  struct SetCase {
    QStringList formulas;
    const char* after;
  };
  const SetCase cases[] = {
    // A loop: formula 2 jumps back to formula 1 until C1 reaches 3.
    {{"C1=C1+1", "IF C1<3 JMP1", "C2=C1"}, "C1=3 C2=3"},
    {{"JMP3", "C1=1", "C2=1"}, "C2=1"},
    {{"JMP0", "C1=1"}, "C1=1"},
    {{"JMP-2", "C1=1"}, "C1=1"},
    {{"C1=1", "END", "C2=1"}, "C1=1"},
    {{"C1=1", "JMP4", "C2=1"}, "C1=1"},
    {{"IF C1=0 JMP3", "END", "C2=1", "C3=1"}, "C2=1 C3=1"},
    // Unused lines as the loaders cut them from "##", "#  #", "R#  #", blanks.
    {{"#", "  #", "", "  ", "C1=C1+1"}, "C1=1"},
  };
  for (const SetCase& c : cases) {
    FormulaState state;
    FormulaState expected;
    expected.Set(c.after);
    RunSet(state, c.formulas, 0);
    EXPECT_EQ(state.Describe(), expected.Describe()) << c.formulas.join(u'|').toStdString();
  }
  // JMP5 continues with formula 5, JMP1 there with formula 1, and a jump to 16 ends a set of 15.
  std::array<QString, 15> formulas;
  formulas[0] = QStringLiteral("C1=C1+1");
  formulas[1] = QStringLiteral("IF C1<2 JMP5");
  formulas[2] = QStringLiteral("JMP16");
  formulas[4] = QStringLiteral("JMP1");
  formulas[14] = QStringLiteral("C2=1");
  FormulaState state;
  state.calc.RunFormulaSet(formulas, QStringLiteral("20240115"), &state.record, 1);
  EXPECT_EQ(state.Describe(), "C1=2 PTF=100");
}

TEST_F(FormulaTest, JumpCycleEndsAtTheBoundWithOneJournalLine)
{
  const int lines = JournalLines();
  FormulaState state;
  RunSet(state, {"C1=C1+1", "JMP1", "C2=1"}, 0);
  EXPECT_EQ(state.record.Count[0], 1001.0); // the first run and one per jump
  EXPECT_EQ(state.record.Count[1], 0.0);
  EXPECT_EQ(JournalLines(), lines + 1);

  RunSet(state, {"JMP1"}, 2);
  EXPECT_EQ(JournalLines(), lines + 2);
}

TEST_F(FormulaTest, DivisionByZeroStoresZeroWithAJournalLine)
{
  const int lines = JournalLines();
  FormulaState state;
  state.Set("C1=9 T1=9");
  state.calc.RunFormula(QStringLiteral("C1=C1/C2"), QStringLiteral("20240115"), &state.record, 0);
  state.calc.RunFormula(QStringLiteral("T1=T1/0"), QStringLiteral("20240115"), &state.record, 0);
  EXPECT_EQ(state.Describe(), "PTF=100");
  EXPECT_EQ(JournalLines(), lines + 2);
}

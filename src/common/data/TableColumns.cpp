/*
 * Holds the column layout of the tables and creates a table from it when it cannot be opened. The
 * layouts are written compactly as constant Column arrays, in which a run stands for several
 * numbered columns. On first use ColumnCatalog expands them into FieldDef lists ended by a null
 * name and enters each list under a table name with a rule for matching it. GetTableFields
 * searches those entries, and OpenOrCreateTable joins the columns found with the tags from
 * GetTableIndexes. The expanded lists are shared and constant, and callers receive pointers into
 * them.
 */
#include "common/data/TableColumns.h"

#include "common/data/DbTable.h"
#include "common/format/TextUtil.h"

#include <cstdint>
#include <deque>
#include <span>
#include <string>

namespace {
// One column, or a run of numbered columns (name + first .. name + last).
struct Column {
  const char* name;
  char16_t type;
  uint16_t width;
  int32_t decimals = 0;
  // A value of -1 marks a plain column. Zero could not serve as the mark, because many runs start
  // at 0, such as SumTime0. Both ends belong to the run.
  int first = -1;
  int last = -1;
};

// Each helper puts its own letter into the type, so the tables below need only name, width and
// sometimes decimals. The names are string literals, which live as long as the program, so a plain
// column can hand its pointer on without a copy.
constexpr Column C(const char* name, uint16_t width) { return {name, u'C', width}; }
constexpr Column N(const char* name, uint16_t width, int32_t decimals = 0) { return {name, u'N', width, decimals}; }
// Takes no width, so that each date column gets the same 8.
constexpr Column D(const char* name) { return {name, u'D', 8}; }
// Only SepFields and SepLines of the report tables pass a width other than 1.
constexpr Column L(const char* name, uint16_t width = 1) { return {name, u'L', width}; }
constexpr Column S(const char* name, uint16_t width, int32_t decimals = 0) { return {name, u'S', width, decimals}; }
constexpr Column T(const char* name, uint16_t width) { return {name, u'T', width}; }
// Changes its own copy of the column, so type, width and decimals hold for each number of the run.
// Run(C("Free", 20), 1, 7) later becomes Free1 to Free7, seven columns of width 20.
constexpr Column Run(Column column, int first, int last)
{
  column.first = first;
  column.last = last;
  return column;
}

using Columns = std::span<const Column>;

// The runs of Free differ in width and leave out Free8 and Free9, so code that counts through them
// must step from 7 to 10. The tag TTermPers of the index catalog is built on Free6.
constexpr Column kPersStam[] = {
  C("Name", 30),        N("FileNr", 9),        C("PersNr", 10),       C("CardNr", 13),
  C("accesscard", 13),  C("CardNr3", 13),      C("CardNr4", 13),      C("password", 13),
  C("priv", 4),         C("group", 4),         D("StartCyc"),         N("Dptmt", 3),
  N("Time1", 3),        C("Time2", 3),         D("From2"),            C("Cost", 10),
  C("street", 30),      C("town", 30),         C("telephon", 20),     D("Birthday"),
  D("Entry"),           D("Leave"),            D("Probation"),        C("HCT", 2),
  C("FamStatus", 20),   C("BLZ", 20),          C("Konto", 20),        C("Bank", 20),
  C("Pass", 20),        C("EMAIL", 100),       C("Picture", 100),     Run(C("Free", 20), 1, 7),
  Run(C("Free", 5), 10, 13), Run(C("Free", 10), 14, 17), Run(C("Free", 20), 18, 20),
  L("InJob"),           C("anz_filter", 150),  L("Disabled"),
};

// TpHol is a plain column followed by TpHol2 to TpHol6, so there is no TpHol1. A base name that
// ends in 0 gives two-digit numbers: Sum0 with 0 to 4 becomes Sum00 to Sum04.
constexpr Column kDepartm[] = {
  C("Name", 30),    N("Code", 3),     N("CalcType", 1),  N("EndCalc", 2),
  N("Flex", 1),     N("SaldoMax", 6), N("SaldoMin", 6),  N("TpPreHol", 3),
  N("TpHol", 3),    Run(N("TpHol", 3), 2, 6),            N("HolGroup", 3),
  N("Cyclus", 3),   Run(N("SumTime", 5), 0, 4),          Run(C("Sum0", 35), 0, 4),
  Run(C("Check0", 5), 0, 4),          N("SchoolHol", 3), Run(C("Formel", 50), 1, 15),
};

constexpr Column kDeps[] = {
  N("Code", 7),   C("Shortname", 10), C("Name", 32),           C("Soll", 6),
  C("Saldo", 6),  C("Ist", 6),        C("KappP", 6),           C("Savetime", 6),
  N("HolidayMin", 5, 2),              D("HolidayTo"),          C("MinMA", 24),
  Run(C("Qual", 26), 1, 19),
};

constexpr Column kCost[] = {
  N("Code", 7),      C("Shortname", 10), C("Name", 32),        L("PRODUKTIV"),
  L("Akkord"),       C("Factor", 10),    C("FixCost", 10),     N("Time", 6),
  N("Count", 8, 2),  N("TACountAK", 8),  N("TACountAG", 8),    N("Color", 9),
};

// FltGrp and CompGrp share this list, so a column added here changes both.
constexpr Column kCodeShortName[] = {N("Code", 7), C("Shortname", 10), C("Name", 32)};

constexpr Column kGroupDef[] = {N("Code", 3), C("Name", 32), C("Shortname", 10), C("Members", 180)};

constexpr Column kProjects[] = {
  N("Code", 7), C("Shortname", 10), C("Name", 32), L("PRODUKTIV"), C("Factor", 10), C("FixCost", 10), N("Color", 9),
};

constexpr Column kProjectsLimit[] = {C("persid", 10), C("project", 10), C("sfrom", 8), C("sto", 8)};

constexpr Column kStandIn[] = {C("Persid", 10), C("Person", 10)};

constexpr Column kQual[] = {N("Code", 2), C("Name", 30)};

// C0 with 0 to 9 becomes C00 to C09, next to the single column E00, while MIN, MAX and SumTime
// have no leading zero and become MIN0 to MIN4 and so on. Formel runs to 150 here but only to 15
// in kDepartm and kCyclus, so a loop bound does not carry over between these tables.
constexpr Column kDayProg[] = {
  N("Code", 3),          C("Name", 30),          C("Short", 2),          N("SollZeit", 4),
  N("KernStart", 4),     N("KernEnde", 4),       N("StandStart", 4),     N("StandEnde", 4),
  N("FrameStart", 4),    N("FrameEnde", 4),      N("SaldoMax", 4),       N("DayMin", 4),
  N("DayStart", 4),      N("DayEnd", 4),         N("SaveTime", 4),       L("FreeDay"),
  C("Break", 12),        N("BreakMin", 4),       N("BreakMax", 4),       C("Rounding", 3),
  N("Color", 9),         Run(N("CTime", 4), 0, 9), Run(C("C0", 35), 0, 9), C("E00", 3),
  Run(C("MIN", 5), 0, 4), Run(C("MAX", 5), 0, 4), Run(C("H0", 5), 0, 4), Run(N("SumTime", 4), 0, 4),
  Run(C("Sum0", 35), 0, 4), Run(C("Formel", 50), 1, 150), N("AddTime", 3), N("AddSel", 1),
  N("MC", 3),
};

// The run starts at 0, so Week0 to Week24 are 25 columns of 28 characters each.
constexpr Column kCyclus[] = {
  N("Code", 3),  C("Name", 30), N("NrDays", 2), D("StartDate"), Run(C("Week", 28), 0, 24),
  Run(N("SumTime", 4), 0, 4),   Run(C("Sum0", 35), 0, 4),       N("Shift_Dp", 1),
  Run(C("Formel", 50), 1, 15),
};

constexpr Column kShift[] = {N("Code", 3), C("Name", 30), C("toTimes", 40), C("tp", 30), C("stdTp", 3)};

constexpr Column kBreakgrp[] = {
  N("Code", 3), C("Name", 30), L("Payed"),   L("AutoBreak"),  N("MinToTake", 4),
  N("From", 4), N("To", 4),    L("Punish"),  N("Granted", 1), N("AfterMin", 4),
};

constexpr Column kRndGroup[] = {
  N("Code", 3),  N("EntryNo", 3), C("Name", 30),    N("From", 4),     N("To", 4),
  N("IntervSize", 4),             N("Value", 4),    N("BookType", 1), N("RoundType", 1),
};

constexpr Column kMcDef[] = {
  N("Code", 3),         C("Name", 30),        C("Short", 2),      C("C_Count", 35),
  C("T_Count", 35),     C("F_Count", 35),     N("Function", 2),   N("Priority", 1),
  Run(L("Ctrl"), 1, 7), C("AbsCode", 3),      N("AbsCalc", 2),    N("AbsHours", 4),
  N("Hours", 4),        L("HolStat"),         L("IllStat"),       L("FromPKapp"),
  L("FromSave"),        Run(L("AbsValid"), 1, 4),                 N("Color", 9),
  C("SendToLevel", 1),  C("ReadXLevels", 1),
};

constexpr Column kCntnames[] = {
  N("Code", 7), C("Shortname", 10), C("Name", 32), C("Factor", 5),
  L("TYPE"),    N("CNTTYPE", 2),    N("MAXVALUE", 8), N("Rounding", 1),
};

constexpr Column kHoliday[] = {
  N("Code", 3), C("sgroup", 30), C("Name", 30), D("Holiday"), L("Enable"), C("Hard", 1), C("HalfDay", 5), N("Type", 1),
};

constexpr Column kSchoolho[] = {C("Name", 30), D("from"), D("to")};

constexpr Column kTGChange[] = {C("Persid", 9), N("TimeGroup", 3), D("from"), D("to")};

constexpr Column kDpChange[] = {C("Persid", 9), D("Date"), N("DP", 3)};

constexpr Column kVacation[] = {
  N("Year", 4),           C("Persid", 9),          N("Holidays", 10, 2),  N("Add", 10, 2),
  N("Taken", 10, 2),      N("Planed", 10, 2),      N("TakenBef", 10, 2),  N("PlanedBef", 10, 2),
  N("Correction", 10, 2),
};

constexpr Column kTermDef[] = {
  N("Code", 2),    C("TermNr", 3), C("Name", 30),   N("TermType", 2), C("Interface", 5),
  C("Telephon", 20), C("Mc", 5),   C("Cost", 5),    C("userid", 1),   C("cardnr", 1),
  C("Access", 1),  N("door", 1),   N("port", 5),    L("gueltig"),
};

constexpr Column kTermGroup[] = {N("Code", 2), C("Name", 30), C("Terminals1", 250), C("Terminals2", 250)};

constexpr Column kComParam[] = {
  C("Port", 4), N("BaudRate", 5), N("DataBits", 1), N("Parity", 1), N("StopBits", 1), N("Echo", 1), N("Protocol", 1),
};

constexpr Column kMsgParam[] = {
  N("Code", 3),    C("Name", 30),  C("Line1", 20), N("Field1", 3), C("Line2", 20),
  N("Field2", 3),  C("Line3", 20), N("Field3", 3), C("Line4", 20), N("Field4", 3),
};

constexpr Column kTimeTask[] = {
  N("Code", 2), C("Name", 32),    N("Fct", 2),       C("Terminals", 60), N("Time", 5),
  N("TimeTo", 5), N("Intervall", 5), C("Dest", 100), C("Dow", 7), // Dow: text, or Monday's 0 is lost
};

constexpr Column kTask[] = {
  C("Code", 36),      C("Name", 60),       C("Customer", 30),  C("RespPers", 30),  C("ProdGroup", 5),
  N("Price", 10, 2),  D("Start"),          D("End"),           D("Termin"),        N("Cost", 3),
  N("Soll", 9),       N("SollCost", 10, 2), C("Works", 100),   C("Coordinate", 30), C("Location", 80),
  L("Prod"),          L("FINISHED"),
};

// The tens digit is part of the base name and the run adds the units. The first run gives Enroll00
// to Enroll06, the second Enroll10 to Enroll15, the last Enroll90 to Enroll95. That makes 7 + 9 *
// 6 = 61 columns, with gaps in the numbers, so a plain count from 0 to 60 does not name them.
constexpr Column kEnrolls[] = {
  C("ID", 10),
  Run(C("Enroll0", 254), 0, 6), Run(C("Enroll1", 254), 0, 5), Run(C("Enroll2", 254), 0, 5),
  Run(C("Enroll3", 254), 0, 5), Run(C("Enroll4", 254), 0, 5), Run(C("Enroll5", 254), 0, 5),
  Run(C("Enroll6", 254), 0, 5), Run(C("Enroll7", 254), 0, 5), Run(C("Enroll8", 254), 0, 5),
  Run(C("Enroll9", 254), 0, 5),
  C("CardNr", 15),  C("Password", 10),
};

constexpr Column kACGroups[] = {N("Code", 3), C("Name", 30), C("Days", 100)};

constexpr Column kACDayPro[] = {N("Code", 3), C("Name", 30), N("Start", 4), N("End", 4), C("Terminal", 100)};

constexpr Column kCars[] = {N("Code", 10), C("Name", 30), C("Comment", 30), C("Impulses", 10)};

// Report, ExpMaskN, MonthDef and Statistic; then thirty groups (kReportGroup).
constexpr Column kReportHead[] = {
  N("Code", 3),          C("Name", 30),         C("Header", 50),       L("Firm"),
  L("PersHead"),         L("Time"),             L("Date"),             L("Period"),
  N("PageFormat", 1),    N("PerPerson", 1),     L("Salden"),           L("Absence"),
  L("Sums"),             L("WeekSum"),          C("Filter1", 30),      C("Filter2", 30),
  C("Row1", 10),         C("Row2", 10),         C("headertext", 100),  C("footer", 100),
  C("filterheader", 1),  C("filterfooter", 1),  C("HeaderFile", 500),  C("File", 20),
  C("Location", 100),    L("SepFields", 5),     L("SepLines", 5),      L("InMenu"),
  L("AskBefore"),        N("TimeZone", 1),      L("Head"),             N("FilterGrp", 1),
  N("GrpSpec", 3),       N("Customer", 30),     N("CostType", 1),      N("WorkType", 1),
};
// AddReport repeats these four as a block: Field0, Format0, Line0, Header0, then Field1 and so on.
// Run cannot express this, because it finishes the numbers of one column before the next column
// starts. The number also keeps Header0 apart from the plain Header in kReportHead.
constexpr Column kReportGroup[] = {C("Field", 5), C("Format", 50), C("Line", 3), C("Header", 20)};
// Numbers run from 0 to 29. With the 36 columns of kReportHead this makes 36 + 30 * 4 = 156
// columns, and Report has one more for its kind.
constexpr int kReportGroups = 30;

constexpr Column kFieldList[] = {C("Fieldname", 30), N("Code", 3), C("Dbname", 16), N("Length", 2), C("Field", 20)};

// A user name, and the change journal's author key that may hold the service account's name.
constexpr uint16_t kUserNameWidth = 30;

constexpr Column kPassword[] = {
  C("User", kUserNameWidth), C("Password", 100), N("sgroup", 3), C("persid", 9), C("level", 5),
  C("leveltype", 1),  C("directStore", 1), N("Lang", 3),    L("Enabled"),    C("Describe", 100),
};

constexpr Column kPassgrp[] = {N("sgroup", 3), C("Name", 30), N("Limit", 2), C("Department", 3), Run(C("Field", 100), 1, 5)};

constexpr Column kAccess[] = {C("id", 10), C("pos", 5)};

constexpr Column kStaticID[] = {C("ID", 10), C("Text", 30), Run(C("Lang", 30), 1, 5)};

constexpr Column kGeneralOptions[] = {C("id", 30), C("buffer", 150)};

// Serves the monthly bk and ac tables and Badbooks; TmpBooks uses it too, with kJobText added
// behind. A change here reaches all four.
constexpr Column kBooking[] = {
  N("Id", 3),      N("Mc", 3),       N("Sft", 3),     N("Clockstate", 3), D("Date"),
  N("Time", 4),    N("Sec", 4),      N("RndTime", 4), N("OrgTime", 4),    N("GtTn", 1),
  N("GsTn", 2),    S("PersId", 10),  S("Cost", 7),    S("Project", 10),   N("Diff", 4),
};

// Job bookings of the intake wait in TmpBooks with their job text.
constexpr Column kJobText[] = {C("JobStr", 71)};

// JobStr is as wide here as in kJobText. Keep the two equal, so that a job text that fits in one
// also fits in the other.
constexpr Column kJobBooking[] = {
  N("Id", 3),       N("Mc", 3),         N("Sft", 3),         D("Date"),          N("Time", 4),
  N("RndTime", 4),  N("OrgTime", 4),    N("GtTn", 1),        N("GsTn", 2),       C("PersId", 9),
  C("Car", 9),      N("Diff", 4),       N("PartDiff", 4),    N("Cost", 8, 2),    C("JobStr", 71),
  N("Count1", 8, 2), N("Count2", 8, 2), Run(N("Counter", 6, 2), 0, 9),           L("IsExported"),
};

// Count, Time and Hard are split into several runs only because widths or decimals change on the
// way. Their numbers have no gaps: Count1 to Count40, Time1 to Time50 and Hard1 to Hard20, with
// Hard9 to Hard12 partly written singly. The columns all and correction are the ones that the tag
// filters for these tables test, so they cannot be renamed here alone.
constexpr Column kDayResult[] = {
  S("CardNr", 9),   D("Datum"),        S("cost", 7),       S("project", 10),    N("Ist", 4),
  N("Soll", 4),     N("DSaldo", 5),    N("Saldo", 6),      N("MC", 3),          N("Absent", 4),
  N("CHolidays", 3), N("CIllness", 3),
  Run(S("Count", 4), 1, 10),  Run(S("Count", 3), 11, 20), Run(S("Count", 4), 21, 34), Run(S("Count", 4, 1), 35, 40),
  Run(S("Time", 6), 1, 5),    Run(S("Time", 5), 6, 50),
  Run(S("Hard", 4), 1, 5),    Run(S("Hard", 6), 6, 8),    S("Hard9", 4),   S("Hard10", 4),
  S("Hard11", 10),            S("Hard12", 10),            Run(S("Hard", 4), 13, 20),
  L("all"),         L("correction"),
};

// Runs are expanded one after the other, so Flex1 to Flex20 come first and then Name1 to Name20.
// Name3 therefore lies twenty columns behind Flex3.
constexpr Column kFlex[] = {S("CardNr", 9), D("Datum"), Run(S("Flex", 6), 1, 20), Run(S("Name", 5), 1, 20)};

constexpr Column kDayPlanDetails[] = {
  C("PersId", 9), D("Date"), Run(C("Time", 96), 1, 4), N("FStart", 6), N("FEnd", 6), N("DEnd", 6), N("Soll", 6),
  C("Note", 60),
};

constexpr Column kTrip[] = {
  C("Id", 5), D("Date"), N("Time", 4), C("Driver", 9), C("Car", 9), N("Impulses", 10), C("gps", 30), C("location", 90),
};

constexpr Column kTaskQuantity[] = {
  D("Date"), N("Time", 4), C("Task", 36), C("Pos", 10), Run(C("SubPos", 10), 1, 3), N("Amount", 8, 2),
  C("Transport", 10),
};

constexpr Column kComments[] = {C("persid", 9), C("cmtdate", 8), C("cmtfrom", 9), C("remark", 300)};

// level1 stands outside the run because it has the width of a user name, while level2 to level5
// have 5. Putting it into the run would cut longer names.
constexpr Column kChangeLog[] = {
  T("timestamp", 8), C("DateFrom", 8), C("DateTo", 8),           C("PersId", 9),
  C("TimeFrom", 5),  C("TimeTo", 5),   C("Fct", 3),               C("clevel", 5),
  C("level1", kUserNameWidth),         Run(C("level", 5), 2, 5), N("Type", 2),
};

constexpr Column kAbsent[] = {C("PersId", 9), N("AbsCode", 3), D("From"), D("To"), N("Time", 6)};

// CalcBDE and CalcTA share these columns but not their key: the index catalog keys CalcBDE by
// person alone and CalcTA by person and date.
constexpr Column kCalcQueue[] = {C("Persid", 9), D("Date"), D("To")};

// A row per person, its key the file number: each run of the person writes it.
constexpr Column kCalcLock[] = {N("Runs", 10)};

constexpr Column kMsg[] = {C("PERSID", 9), C("MSG1", 100), C("MSG2", 100), N("Node", 3), L("TA")};

constexpr Column kTempAmx[] = {C("buffer", 100)};

// The expanded lists. Generated names and the lists themselves live as long
// as the program; deques keep their addresses stable while they grow.
class ColumnCatalog {
public:
  // Lists that serve more than one table are expanded first and their pointer is entered several
  // times; the others are expanded where their entry is written. Tables that share a pointer
  // always have identical columns.
  ColumnCatalog()
  {
    const FieldDef* booking = Add(kBooking);
    const FieldDef* jobBooking = Add(kJobBooking);
    const FieldDef* dayResult = Add(kDayResult);
    const FieldDef* trip = Add(kTrip);
    const FieldDef* codeShortName = Add(kCodeShortName);
    const FieldDef* report = AddReport(false);
    const FieldDef* reportKinds = AddReport(true);
    const FieldDef* fieldList = Add(kFieldList);
    const FieldDef* calcQueue = Add(kCalcQueue);
    // GetTableFields takes the first entry that matches. A new table needs an entry here for its
    // columns and, if it is to have tags, a rule in the index catalog as well, since neither is
    // derived from the other.
    m_tables = {
      {"PersStam", TableNameForm::Exact, Add(kPersStam)},
      {"Departm", TableNameForm::Exact, Add(kDepartm)},
      {"Deps", TableNameForm::Exact, Add(kDeps)},
      {"Cost", TableNameForm::Exact, Add(kCost)},
      {"FltGrp", TableNameForm::Exact, codeShortName},
      {"CompGrp", TableNameForm::Exact, codeShortName},
      {"GroupDef", TableNameForm::Exact, Add(kGroupDef)},
      {"Projects", TableNameForm::Exact, Add(kProjects)},
      {"ProjectsLimit", TableNameForm::Exact, Add(kProjectsLimit)},
      {"StandIn", TableNameForm::Exact, Add(kStandIn)},
      {"Qual", TableNameForm::Exact, Add(kQual)},
      {"DayProg", TableNameForm::Exact, Add(kDayProg)},
      {"Cyclus", TableNameForm::Exact, Add(kCyclus)},
      {"Shift", TableNameForm::Exact, Add(kShift)},
      {"Breakgrp", TableNameForm::Exact, Add(kBreakgrp)},
      {"RndGroup", TableNameForm::Exact, Add(kRndGroup)},
      {"McDef", TableNameForm::Exact, Add(kMcDef)},
      {"Cntnames", TableNameForm::Exact, Add(kCntnames)},
      {"Holiday", TableNameForm::Exact, Add(kHoliday)},
      {"Schoolho", TableNameForm::Exact, Add(kSchoolho)},
      {"TGChange", TableNameForm::Exact, Add(kTGChange)},
      {"DpChange", TableNameForm::Exact, Add(kDpChange)},
      {"Vacation", TableNameForm::Exact, Add(kVacation)},
      {"TermDef", TableNameForm::Exact, Add(kTermDef)},
      {"TermGroup", TableNameForm::Exact, Add(kTermGroup)},
      {"ComParam", TableNameForm::Exact, Add(kComParam)},
      {"MsgParam", TableNameForm::Exact, Add(kMsgParam)},
      {"TimeTask", TableNameForm::Exact, Add(kTimeTask)},
      {"Task", TableNameForm::Exact, Add(kTask)},
      {"Enrolls", TableNameForm::Exact, Add(kEnrolls)},
      {"ACGroups", TableNameForm::Exact, Add(kACGroups)},
      {"ACDayPro", TableNameForm::Exact, Add(kACDayPro)},
      {"Cars", TableNameForm::Exact, Add(kCars)},
      {"Report", TableNameForm::Exact, reportKinds},
      {"ExpMaskN", TableNameForm::Exact, report},
      {"MonthDef", TableNameForm::Exact, report},
      {"Statistic", TableNameForm::Exact, report},
      {"ListFlds", TableNameForm::Exact, fieldList},
      {"MsgFlds", TableNameForm::Exact, fieldList},
      {"Password", TableNameForm::Exact, Add(kPassword)},
      {"Passgrp", TableNameForm::Exact, Add(kPassgrp)},
      {"access", TableNameForm::Exact, Add(kAccess)},
      {"StaticID", TableNameForm::Exact, Add(kStaticID)},
      {"GeneralOptions", TableNameForm::Exact, Add(kGeneralOptions)},
      {"bk", TableNameForm::Month, booking},
      {"jb", TableNameForm::Month, jobBooking},
      {"ac", TableNameForm::Month, booking},
      {"ct", TableNameForm::Month, dayResult},
      {"cj", TableNameForm::Month, dayResult},
      {"fc", TableNameForm::Month, Add(kFlex)},
      {"DP", TableNameForm::Month, Add(kDayPlanDetails)},
      {"cd", TableNameForm::Month, trip},
      {"EC", TableNameForm::Month, Add(kTaskQuantity)},
      {"chmsg", TableNameForm::Year, Add(kComments)},
      {"ChangeLog", TableNameForm::Exact, Add(kChangeLog)},
      {"Absent", TableNameForm::Exact, Add(kAbsent)},
      {"CountCorr", TableNameForm::Exact, dayResult},
      {"chexcnt", TableNameForm::Exact, dayResult},
      {"CalcBDE", TableNameForm::Exact, calcQueue},
      {"CalcTA", TableNameForm::Exact, calcQueue},
      {"CalcLock", TableNameForm::Exact, Add(kCalcLock)},
      {"MSG", TableNameForm::Exact, Add(kMsg)},
      {"tempAMX", TableNameForm::Exact, Add(kTempAmx)},
      {"Badbooks", TableNameForm::Exact, booking},
      {"TmpBooks", TableNameForm::Exact, Add(kBooking, kJobText)},
      {"FailList", TableNameForm::Exact, jobBooking},
      {"ConvertionTableJob", TableNameForm::Exact, jobBooking},
      {"ConvertionTableGPS", TableNameForm::Exact, trip},
    };
  }

  const std::vector<TableColumns>& Tables() const { return m_tables; }

private:
  // Expands one layout, or two joined end to end as for TmpBooks, into a new list. The empty
  // FieldDef at the end has a null name, by which readers find the end of the list.
  const FieldDef* Add(Columns columns, Columns more = {})
  {
    std::vector<FieldDef>& list = m_lists.emplace_back();
    Append(list, columns);
    Append(list, more);
    list.push_back({});
    // The address may be taken only now. A push_back can move the elements of the vector, so a
    // pointer taken earlier could be left dangling, and nothing may be added to the list later.
    return list.data();
  }

  // Table Report alone keeps kinds of definitions apart (lists, web
  // lists), in the last column, where the schema upgrade adds it to a table
  // of an older version.
  const FieldDef* AddReport(bool withKind)
  {
    std::vector<FieldDef>& list = m_lists.emplace_back();
    Append(list, kReportHead);
    for (int n = 0; n < kReportGroups; ++n)
      for (const Column& column : kReportGroup)
        list.push_back({Numbered(column.name, n), column.type, column.width, column.decimals});
    // Comes after the last group, so the first 156 columns of Report are the same as those of
    // ExpMaskN, MonthDef and Statistic.
    if (withKind)
      list.push_back({"reptype", 'C', 1, 0});
    list.push_back({});
    return list.data();
  }

  // Keeps the order of the layout, with a run opened out at its place. A plain column passes on
  // its literal name; a column of a run gets a generated one.
  void Append(std::vector<FieldDef>& list, Columns columns)
  {
    for (const Column& column : columns) {
      if (column.first < 0) {
        list.push_back({column.name, column.type, column.width, column.decimals});
        continue;
      }
      // The upper end is included: Run(N("SumTime", 5), 0, 4) gives the five columns SumTime0 to
      // SumTime4.
      for (int n = column.first; n <= column.last; ++n)
        list.push_back({Numbered(column.name, n), column.type, column.width, column.decimals});
    }
  }

  // FieldDef holds only a pointer, so the generated text needs an owner. A short std::string may
  // keep its characters inside the object itself, so a container that moved its strings while
  // growing would break the pointers given out before. Sum0 and 3 give Sum03.
  const char* Numbered(const char* name, int n) { return m_names.emplace_back(name + std::to_string(n)).c_str(); }

  std::deque<std::string> m_names;
  std::deque<std::vector<FieldDef>> m_lists;
  // The entries point into m_lists, whose elements point to m_names or to literals. A copy of the
  // catalog would still point into the original, so it must stay a single object.
  std::vector<TableColumns> m_tables;
};

// Ignores case, unlike the tag lookup in the index catalog. The date part is checked only for the
// Month and Year forms.
bool Matches(const TableColumns& entry, const QString& name)
{
  const QString catalogName = QString::fromLatin1(entry.name);
  if (entry.form == TableNameForm::Exact)
    return name.compare(catalogName, Qt::CaseInsensitive) == 0;
  if (!name.startsWith(catalogName, Qt::CaseInsensitive))
    return false;
  // The bare prefix stands for all tables of its kind.
  const QString datePart = name.mid(catalogName.size());
  // The digits test matters as much as the length: with case ignored, DpChange begins with DP and
  // leaves Change, which has six characters too. bk202403 passes as a month table and chmsg2024 as
  // a year table, while bk2024 fails on its length.
  return datePart.isEmpty() || (datePart.size() == (entry.form == TableNameForm::Month ? 6 : 4) && IsAllDigits(datePart));
}
} // namespace

const std::vector<TableColumns>& TableColumnLists()
{
  // Built on the first call and kept until the program ends, so pointers from GetTableFields stay
  // valid for callers that store them.
  static const ColumnCatalog catalog;
  return catalog.Tables();
}

// Returns the shared list of the first matching entry, or nullptr for a name the catalog does not
// know. A bare prefix such as ct gives the same list as ct202403.
const FieldDef* GetTableFields(const QString& name)
{
  for (const TableColumns& entry : TableColumnLists())
    if (Matches(entry, name))
      return entry.columns;
  return nullptr;
}

// A failed open of whatever cause leads to an attempt to create the table, provided its columns
// are known.
bool OpenOrCreateTable(CDbTable& table, const QString& name)
{
  if (table.Open(name))
    return true;
  // An unknown name gives nullptr here and the function returns false without creating anything.
  const FieldDef* columns = GetTableFields(name);
  // The tag list may be null, as it is for CalcLock, and is passed on like that. The name goes to
  // both lookups as given, so keep the catalog's spelling: bk202403 finds columns and tags,
  // BK202403 only columns.
  return columns && table.CreateTable(name, columns, GetTableIndexes(name));
}

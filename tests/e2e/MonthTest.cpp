// A company's first two weeks on the program, the way a personnel office
// walks them, with the real windows behind the main window's menu:
//   1. the service account logs in; the vacation code, the break and the
//      rounding plan, the day plans, the shift plans, the office and the
//      shift week, the holidays, the two time groups, the department and the
//      cost centre are entered in their editors;
//   2. three persons with their cards in the personnel sheet, Berger with
//      his vacation entitlement, Claasen on shifts; Berger deputises for
//      Albers;
//   3. a terminal on a pty holds the two weeks' swipes (a missing go, a
//      card nobody owns, a double swipe); set up in the terminal windows,
//      it is read by a time task entered in its window, run by the
//      program's background mode in a process of its own on the office's
//      clock, which also works off the queue;
//   4. the clerk's work in the windows a clerk opens for it: the missing
//      go in the bookings window, the foreign card's booking given to its
//      owner in the bookings without a person, a vacation day in the
//      absences, a correction in the account editing; then the two weeks
//      are closed in the general options;
//   5. the month overview, the balance list and a report made in the list
//      generator show the balances a clerk checks by hand;
//   6. the report printed to PDF, its sums exported through a mask made in
//      the export generator, a statistic of the actual time in the
//      statistics window, and the second week's report mailed to each
//      person.
// A failure names its step.
//
// The expected balances below are worked out from the company's rules, not
// taken from a run:
//   day plan "Normal": target 8:00 h, break 30 minutes between 12:00 and
//   13:00 taken from the presence; the first come between 07:30 and 08:00
//   rounded to 08:00 from 07:31 on, the last go rounded to the quarter hour
//   after 15:00 (up from the eighth minute); weekends free; Claasen's day
//   shift takes "Normal" for a first come up to 12:00, so her shifts keep
//   these hours; no holiday falls in the two weeks; a vacation day
//   counts its 8 hours; a balance correction moves the running balance from
//   its day on, not the day's own balance.
#include "ProgramStart.h"
#include "bookings/gui/AbsenceDlg.h"
#include "bookings/gui/AccountEditDlg.h"
#include "bookings/gui/BadBookingsDlg.h"
#include "bookings/gui/BookingsPane.h"
#include "calc/CalcHelper.h"
#include "calc/SyntheticCompany.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/gui/AppDialog.h"
#include "common/gui/DateEdit.h"
#include "common/gui/FilterDlg.h"
#include "common/gui/GridBase.h"
#include "common/gui/Notify.h"
#include "common/gui/PeriodDlg.h"
#include "common/gui/TGChangeGrid.h"
#include "drivers/TimeTaskStore.h"
#include "overviews/MonthOvView.h"
#include "overviews/PdfOutput.h"
#include "overviews/SaldoDoc.h"
#include "overviews/WeekListView.h"
#include "personnel/gui/CostCentreDlg.h"
#include "personnel/gui/DepartmentDlg.h"
#include "personnel/gui/PersPage1.h"
#include "personnel/gui/PersPage3.h"
#include "personnel/gui/PersPage4.h"
#include "personnel/gui/PersSheet.h"
#include "personnel/gui/StandInDlg.h"
#include "personnel/gui/VacationGrid.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "reports/ExportGeneratorDlg.h"
#include "reports/ListGeneratorDlg.h"
#include "reports/ReportDefStore.h"
#include "reports/ReportView.h"
#include "reports/TestDoc.h"
#include "rules/BreakPlanDlg.h"
#include "rules/DayPlanDlg.h"
#include "rules/FunctionCode.h"
#include "rules/FunctionCodeDlg.h"
#include "rules/GeneralOptionsDlg.h"
#include "rules/HolidayDlg.h"
#include "rules/NetworkParamDlg.h"
#include "rules/PeriodPlanDlg.h"
#include "rules/RoundingPlanDlg.h"
#include "rules/ShiftPlanDlg.h"
#include "rules/TimeGroupDlg.h"
#include "app/MainFrame.h"
#include "app/QuorvalisApp.h"
#include "statistics/MailFixture.h"
#include "statistics/gui/MailReportDlg.h"
#include "statistics/SmtpPeers.h"
#include "statistics/gui/StatisticDlg.h"
#include "statistics/gui/StatisticGenDlg.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/NativeTermSim.h"
#include "terminalwindows/ComParamsDlg.h"
#include "terminalwindows/TermDefDlg.h"
#include "terminalwindows/TimeTaskDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

namespace {
constexpr int kVacation = 20;
constexpr int kMonthOverview = 32800;
constexpr int kBreakPlans = 32789;
constexpr int kFunctionCodes = 32788;
constexpr int kPersonnelRecords = 32796;
constexpr int kGeneralOptions = 32772;
constexpr int kRoundingPlans = 32839;
constexpr int kPersonChosen = 32810; // a person picked in the toolbar's list

// The two weeks of bookings: Monday 1 to Friday 12 July 2024, the first two
// weeks of the month.
const QString kFirst = QStringLiteral("20240701");
const QString kLast = QStringLiteral("20240712");

struct Person {
  int number;
  QString name;
  QString card;
  int come;  // clock times in minutes
  int go;
};

// Albers comes at 07:50 (rounded to 08:00) and goes at 17:00: 8:30 h less
// the break, 30 minutes over each day. Berger comes at 08:00 and goes at
// 16:00: 7:30 h, 30 minutes short each day. Claasen comes at 07:40 (08:00)
// and goes at 16:37 (rounded down to 16:30): exactly the target.
const Person kAlbers{1, QStringLiteral("Albers, Anna"), QStringLiteral("1001"), 470, 1020};
const Person kBerger{2, QStringLiteral("Berger, Bernd"), QStringLiteral("1002"), 480, 960};
const Person kClaasen{3, QStringLiteral("Claasen, Clara"), QStringLiteral("1003"), 460, 997};
const Person* const kPersons[] = {&kAlbers, &kBerger, &kClaasen};

// Albers' Wednesday lacks its go, and on Friday she swipes her go twice;
// Berger is on vacation on Tuesday 9th; Claasen comes on Thursday 11th with
// a card nobody owns, and is credited an hour on Monday 8th.
const QString kMissingGoDay = QStringLiteral("20240703");
const QString kDoubleSwipeDay = QStringLiteral("20240705");
const QString kVacationDay = QStringLiteral("20240709");
const QString kForeignCardDay = QStringLiteral("20240711");
const QString kForeignCard = QStringLiteral("4711");
const QString kCorrectionDay = QStringLiteral("20240708");
constexpr int kCorrection = 60;
// The first day the calculation may touch once the two weeks are closed.
const QString kClosedUntil = QStringLiteral("20240713");

struct Expected {
  const Person* person;
  int ist;         // minutes worked in the two weeks
  int dayBalances; // the sum of the days' balances
  int balance;     // the running balance on the last day
};
// Ten working days each. Albers: 10 x 510 (the second swipe of Friday
// opens a presence nothing closes: it adds nothing). Berger: 9 x 450 worked
// and the vacation day credited with its 480 minutes, 9 x -30. Claasen:
// 10 x 480, and the hour's correction on the running balance only.
const Expected kBalances[] = {
  {&kAlbers, 5100, 300, 300},
  {&kBerger, 4530, -270, -270},
  {&kClaasen, 4800, 0, kCorrection},
};

bool WorkingDay(const QString& day)
{
  const int weekday = GetWeekdayName(day);
  return weekday != 1 && weekday != 7;
}

QByteArray Swipe(const QString& card, const QString& day, int time, int second = 0)
{
  const QString clock = QStringLiteral("%1%2%3").arg(time / 60, 2, 10, QLatin1Char('0'))
                          .arg(time % 60, 2, 10, QLatin1Char('0'))
                          .arg(second, 2, 10, QLatin1Char('0'));
  return CNativeTermSim::BookingRecord(QStringLiteral("01"), day + clock, card);
}

// The two weeks as the terminal holds them.
std::vector<QByteArray> TerminalRecords()
{
  std::vector<QByteArray> records;
  for (QString day = kFirst; day <= kLast; NextDay(day)) {
    if (!WorkingDay(day))
      continue;
    for (const Person* person : kPersons) {
      if (person == &kBerger && day == kVacationDay)
        continue;
      const bool foreign = person == &kClaasen && day == kForeignCardDay;
      records.push_back(Swipe(foreign ? kForeignCard : person->card, day, person->come));
      if (person == &kAlbers && day == kMissingGoDay)
        continue;
      records.push_back(Swipe(person->card, day, person->go, 10));
      if (person == &kAlbers && day == kDoubleSwipeDay)
        records.push_back(Swipe(person->card, day, person->go, 40));
    }
  }
  return records;
}

void Click(CAppDialog& dlg, int id) { static_cast<QAbstractButton*>(dlg.GetDlgItem(id))->click(); }
void Type(CAppDialog& dlg, int id, const QString& text)
{
  static_cast<QLineEdit*>(dlg.GetDlgItem(id))->setText(text);
}
// Times of day and durations alike: the break plan's zone is of times.
void SetMinutes(CAppDialog& dlg, int id, int minutes)
{
  static_cast<CTimeEdit*>(dlg.GetDlgItem(id))->SetMinutes(minutes);
}

// As the user fills a row of the rounding grid: each cell typed, then the
// grid's notice.
void TypeRow(CRoundingPlanDlg& dlg, int row, const std::array<const char*, kRoundingColumns>& texts)
{
  for (int col = 0; col < kRoundingColumns; ++col) {
    dlg.EntryGrid().SetCellText(col, row, QString::fromUtf8(texts[size_t(col)]));
    NotifyRecord record;
    record.value[0] = col;
    record.value[1] = row;
    SendNotify(&dlg.EntryGrid(), col >= kColRoundType ? NM_GRID_CELLTYPE : NM_GRID_EDITFINISHED, record);
  }
}

// Chooses an entry of a list box as the user does.
void Choose(CAppDialog& page, int id, int index)
{
  auto* combo = static_cast<QComboBox*>(page.GetDlgItem(id));
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

void Choose(CAppDialog& page, int id, const QString& text)
{
  const int index = static_cast<QComboBox*>(page.GetDlgItem(id))->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  Choose(page, id, index);
}

// One step's failures name the step.
#define STEP(name) SCOPED_TRACE("Schritt " name)
} // namespace

class MonthTest : public ProgramTest {
protected:
  static void SetUpTestSuite()
  {
    ProgramTest::SetUpTestSuite();
    DropAllTables();
  }

  void SetUp() override
  {
    ProgramTest::SetUp();
    SetClockOverride([] { return QDateTime(StoredToQDate(kLast), QTime(18, 0)); });
  }

  void TearDown() override
  {
    SetClockOverride({});
    g_nCalcLockMode = 0;
    g_strCalcLockValue.clear();
    ProgramTest::TearDown();
  }

  // The menu commands of the editors steps 1 and 2 open.
  static constexpr int kDayPlans = 32787;
  static constexpr int kShiftPlans = 32805;
  static constexpr int kPeriodPlans = 32786;
  static constexpr int kHolidays = 32785;
  static constexpr int kTimeGroups = 32834;
  static constexpr int kDepartments = 32797;
  static constexpr int kCostCentres = 32835;
  static constexpr int kDeputies = 32781;
  static constexpr int kVacationRestColumn = 9;
  static inline const QString kOfficeGroup = QStringLiteral("Büro");
  static inline const QString kShiftGroup = QStringLiteral("Schicht");

  // The editor of the menu command, worked by step as the user does.
  template <class Dialog, class Step>
  static void RunEditor(CMainFrame& frame, int command, Step step)
  {
    ModalScript script;
    script.Expect<Dialog>(step);
    frame.RunCommand(command);
  }

  // "Hinzufügen", then the new record's number and name.
  static void NewRecord(CAppDialog& dlg, int addId, int codeId, const QString& code, int nameId, const QString& name)
  {
    Click(dlg, addId);
    Type(dlg, codeId, code);
    Type(dlg, nameId, name);
  }

  // The field is typed into and left, as when the user moves on.
  static void TypeAndLeave(CAppDialog& dlg, int id, const QString& text)
  {
    Type(dlg, id, text);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(dlg.GetDlgItem(id), &out);
  }

  // The row whose first column shows the text becomes the current one.
  static void SelectRowOfText(CGridBase& grid, const QString& text)
  {
    for (int row = 0; row < grid.rowCount(); ++row)
      if (grid.GetCellText(0, row) == text)
        return grid.setCurrentCell(row, 0);
    FAIL() << text.toStdString();
  }

  // "Normal": 8 hours, core time 09:00-15:00, errands 08:00-16:30, frame
  // 06:00-20:00, the lunch break and the rounding; "Frei" for weekends.
  // The day shift takes "Normal" for a first booking up to 12:00, the free
  // shift "Frei": Claasen's shifts keep the office hours.
  static void EnterDayAndShiftPlans(CMainFrame& frame)
  {
    RunEditor<CDayPlanDlg>(frame, kDayPlans, [](CDayPlanDlg& dlg) {
      Click(dlg, IDC_DP_ADD);
      Type(dlg, IDC_DP_CODE, QStringLiteral("1"));
      Type(dlg, IDC_DP_SHORT, QStringLiteral("NO"));
      Type(dlg, IDC_DP_NAME, QStringLiteral("Normal"));
      const std::pair<int, int> times[] = {{IDC_DP_SOLL, 480},        {IDC_DP_KERN_START, 540},
                                           {IDC_DP_KERN_END, 900},    {IDC_DP_STAND_START, 480},
                                           {IDC_DP_STAND_END, 990},   {IDC_DP_FRAME_START, 360},
                                           {IDC_DP_FRAME_END, 1200}};
      for (const auto& [id, minutes] : times)
        SetMinutes(dlg, id, minutes);
      Choose(dlg, IDC_DP_BREAK1, QStringLiteral("Mittag"));
      Choose(dlg, IDC_DP_ROUNDING, QStringLiteral("Runden"));
      Click(dlg, IDOK);
      Click(dlg, IDC_DP_ADD);
      Type(dlg, IDC_DP_CODE, QStringLiteral("2"));
      Type(dlg, IDC_DP_SHORT, QStringLiteral("FR"));
      Type(dlg, IDC_DP_NAME, QStringLiteral("Frei"));
      Click(dlg, IDC_DP_FREE_DAY);
      Click(dlg, IDOK);
      Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(Scalar("select group_concat(concat_ws('|', code, name, sollzeit, kernstart, kernende, standstart,"
                     " standende, framestart, frameende, freeday, trim(break), rounding) order by code separator ' ')"
                     " from dayprog"),
              "1|Normal|480|540|900|480|990|360|1200|F|1|7 2|Frei|0|0|0|0|0|0|0|T||-1");

    RunEditor<CShiftPlanDlg>(frame, kShiftPlans, [](CShiftPlanDlg& dlg) {
      NewRecord(dlg, IDC_SP_ADD, IDC_SP_CODE, QStringLiteral("1"), IDC_SP_NAME, QStringLiteral("Tagschicht"));
      Type(dlg, IDC_SP_TIME, QStringLiteral("12:00"));
      Choose(dlg, IDC_SP_DAY_PLAN, QStringLiteral("Normal"));
      Choose(dlg, IDC_SP_STD_DAY_PLAN, QStringLiteral("Normal"));
      Click(dlg, IDOK);
      NewRecord(dlg, IDC_SP_ADD, IDC_SP_CODE, QStringLiteral("2"), IDC_SP_NAME, QStringLiteral("Schichtfrei"));
      Choose(dlg, IDC_SP_STD_DAY_PLAN, QStringLiteral("Frei"));
      Click(dlg, IDOK);
      Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(Scalar("select group_concat(concat_ws('|', code, name, stdtp) order by code separator ' ') from shift"),
              "1|Tagschicht|1 2|Schichtfrei|2");
    EXPECT_EQ(Scalar("select concat(trim(left(totimes, 4)), '|', trim(left(tp, 4))) from shift where code=1"), "720|1");
  }

  // A week from Monday 1 July: five working days, then the weekend.
  static void EnterWeek(CPeriodPlanDlg& dlg, const QString& code, const QString& name, bool shifts,
                        const QString& workingDay, const QString& weekend)
  {
    NewRecord(dlg, IDC_PP_ADD, IDC_PP_CODE, code, IDC_PP_NAME, name);
    if (shifts)
      Click(dlg, IDC_PP_SHIFT_PLANS);
    TypeAndLeave(dlg, IDC_PP_LENGTH, QStringLiteral("7"));
    TypeAndLeave(dlg, IDC_PP_START, QStringLiteral("01.07.24"));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PP_WEEKDAY), QStringLiteral("Montag"));
    ASSERT_EQ(dlg.DayGrid().rowCount(), 7);
    for (int row = 0; row < 7; ++row) {
      dlg.DayGrid().setCurrentCell(row, kColPlan);
      dlg.DayGrid().SetCellText(kColPlan, row, row < 5 ? workingDay : weekend);
    }
    Click(dlg, IDOK);
  }

  static void EnterPeriodPlans(CMainFrame& frame)
  {
    RunEditor<CPeriodPlanDlg>(frame, kPeriodPlans, [](CPeriodPlanDlg& dlg) {
      ASSERT_NO_FATAL_FAILURE(EnterWeek(dlg, QStringLiteral("10"), QStringLiteral("Bürowoche"), false,
                                        QStringLiteral("Normal"), QStringLiteral("Frei")));
      ASSERT_NO_FATAL_FAILURE(EnterWeek(dlg, QStringLiteral("20"), QStringLiteral("Schichtwoche"), true,
                                        QStringLiteral("Tagschicht"), QStringLiteral("Schichtfrei")));
      Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(Scalar("select group_concat(concat_ws('|', code, name, startdate, nrdays, shift_dp, trim(week0))"
                     " order by code separator ' ') from cyclus"),
              "10|Bürowoche|20240701|7|0|1  1  1  1  1  2  2 20|Schichtwoche|20240701|7|1|1  1  1  1  1  2  2");
  }

  // The standard holidays and Christmas Eve, none of them in the two
  // weeks; the office and the shift group on them.
  static void EnterHolidaysAndTimeGroups(CMainFrame& frame)
  {
    RunEditor<CHolidayDlg>(frame, kHolidays, [](CHolidayDlg& dlg) {
      NewRecord(dlg, IDC_HD_ADD, IDC_HD_CODE, QStringLiteral("1"), IDC_HD_NAME, QStringLiteral("Feiertage"));
      CGridBase& grid = dlg.HolidayGrid();
      EditGridCell(grid, kColHolidayName, 18, QStringLiteral("Heiligabend"));
      EditGridCell(grid, kColHolidayDate, 18, QStringLiteral("24.12."));
      // A click on the check box: the grid turns it, then tells the dialog.
      grid.SetCellText(kColInForce, 18, QStringLiteral("1"));
      NotifyRecord tick;
      tick.value = {kColInForce + 1, 18, 0, 0, CGridBase::CTM_CHECKED, 0, 0, CGridBase::CELLTYPE_CHECKBOX};
      SendNotify(&grid, NM_GRID_CELLTYPE, tick);
      Click(dlg, IDC_HD_APPLY);
      Click(dlg, IDC_HD_CLOSE);
    });
    EXPECT_EQ(Scalar("select concat_ws('|', count(*), sum(enable='T'), max(sgroup)) from holiday where code=1"),
              "19|19|Feiertage");
    EXPECT_EQ(Scalar("select holiday from holiday where name='Heiligabend'"), "20001224");
    // The engine's holidays of 2024: Christmas Eve among them, none in the two weeks.
    const HolidayList holidays = CCalcHelper::BuildHolidays(2024, QStringLiteral("1"));
    bool christmasEve = false;
    for (const HolidayNode* node = holidays.get(); node; node = node->next.get()) {
      christmasEve = christmasEve || node->date == QLatin1String("20241224");
      EXPECT_FALSE(node->date >= kFirst && node->date <= kLast) << node->date.toStdString();
    }
    EXPECT_TRUE(christmasEve);

    RunEditor<CTimeGroupDlg>(frame, kTimeGroups, [](CTimeGroupDlg& dlg) {
      const std::pair<QString, QString> groups[] = {{kOfficeGroup, QStringLiteral("Bürowoche")},
                                                     {kShiftGroup, QStringLiteral("Schichtwoche")}};
      int code = 0;
      for (const auto& [name, periodPlan] : groups) {
        NewRecord(dlg, IDC_TG_ADD, IDC_TG_CODE, QString::number(++code), IDC_TG_NAME, name);
        Choose(dlg, IDC_TG_PERIOD_PLAN, periodPlan);
        Choose(dlg, IDC_TG_HOLIDAY_GROUP, QStringLiteral("Feiertage"));
        Click(dlg, IDOK);
      }
      Click(dlg, IDCANCEL);
    });
    // No cap on the running balance (CalcType 4).
    EXPECT_EQ(Scalar("select group_concat(concat_ws('|', code, name, cyclus, holgroup, calctype) order by code"
                     " separator ' ') from departm"),
              "1|Büro|10|1|4 2|Schicht|20|1|4");
  }

  static void EnterDepartmentAndCostCentre(CMainFrame& frame)
  {
    RunEditor<CDepartmentDlg>(frame, kDepartments, [](CDepartmentDlg& dlg) {
      NewRecord(dlg, IDC_MASTER_ADD, IDC_ORG_CODE, QStringLiteral("1"), IDC_ORG_NAME, QStringLiteral("Verwaltung"));
      Type(dlg, IDC_DEP_DEADLINE, QStringLiteral("31.03."));
      Type(dlg, IDC_DEP_MINDAYS, QStringLiteral("0"));
      Click(dlg, IDOK);
      Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(Scalar("select concat_ws('|', name, holidayto, holidaymin) from deps where code=1"),
              "Verwaltung|20000331|0.00");
    RunEditor<CCostCentreDlg>(frame, kCostCentres, [](CCostCentreDlg& dlg) {
      NewRecord(dlg, IDC_MASTER_ADD, IDC_ORG_CODE, QStringLiteral("1"), IDC_ORG_NAME, QStringLiteral("Innendienst"));
      Click(dlg, IDOK);
      Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(Scalar("select name from cost where code=1"), "Innendienst");
  }

  // Berger's 30 days for 2024 typed into the vacation page's year; the
  // page shows them as his entitlement and his rest.
  static void EnterVacationEntitlement(CPersSheet& sheet)
  {
    ASSERT_TRUE(sheet.ShowPage(3));
    CGridBase& grid = static_cast<CPersPage4&>(*sheet.Page(3)).Grid();
    int row = grid.rowCount() - 1;
    while (row >= 0 && grid.GetCellText(-1, row) != QLatin1String("2024"))
      --row;
    ASSERT_GE(row, 0);
    grid.setCurrentCell(row, CVacationGrid::kColHolidays);
    ASSERT_TRUE(grid.StartEdit());
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : grid.viewport()->findChildren<QLineEdit*>())
      editor = open->isVisible() ? open : editor;
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("30"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid.GetCellText(CVacationGrid::kColHolidays, row), QStringLiteral("30.00"));
    EXPECT_EQ(grid.GetCellText(kVacationRestColumn, row), QStringLiteral("30.00"));
  }

  // Claasen works in the shift group from the first day on, a time-group
  // change on the sheet's page "ZG-Wechsel".
  static void PutOnShifts(CPersSheet& sheet)
  {
    ASSERT_TRUE(sheet.ShowPage(2));
    CTGChangeGrid& grid = static_cast<CPersPage3&>(*sheet.Page(2)).Grid();
    Click(sheet, IDC_PERS_ADD);
    ASSERT_EQ(grid.rowCount(), 1);
    // Each cell typed and left.
    using Col = CTGChangeGrid::Column;
    const std::pair<Col, QString> cells[] = {{Col::kColName, kShiftGroup}, {Col::kColFrom, QStringLiteral("01.07.24")}};
    for (const auto& [col, text] : cells) {
      grid.setCurrentCell(0, col);
      grid.SetCellText(col, 0, text);
      grid.setCurrentCell(0, col == Col::kColName ? Col::kColFrom : Col::kColName);
    }
    Click(sheet, IDOK);
    EXPECT_EQ(grid.GetCellText(Col::kColName, 0), kShiftGroup);
  }

  // 1. The service account logs in; the time models are set up, each in
  // its editor opened from the menu.
  void LogInAndSetUpTimeModels(CQuorvalisApp& app)
  {
    STEP("1: Anmeldung und Zeitmodelle");
    ASSERT_NO_FATAL_FAILURE(StartAsServiceAccount(app));
    CMainFrame& frame = *app.MainFrame();
    // The vacation: an absence that credits its 8 hours and counts as vacation.
    RunEditor<CFunctionCodeDlg>(frame, kFunctionCodes, [](CFunctionCodeDlg& dlg) {
      Click(dlg, IDC_MASTER_ADD);
      Type(dlg, IDC_FC_CODE, QString::number(kVacation));
      Type(dlg, IDC_FC_SHORT, QStringLiteral("UR"));
      Type(dlg, IDC_FC_NAME, QStringLiteral("Urlaub"));
      Choose(dlg, IDC_FC_FUNCTION, kPosAbsence);
      Choose(dlg, IDC_FC_CALC, 2);
      SetMinutes(dlg, IDC_FC_HOURS, 480);
      Click(dlg, IDC_FC_HOLSTAT);
      Click(dlg, IDOK);
      Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(Scalar("select concat_ws('|', name, function, abscalc, abshours, holstat) from mcdef where code=20"),
              "Urlaub|0|2|480|T");
    RunEditor<CBreakPlanDlg>(frame, kBreakPlans, [](CBreakPlanDlg& dlg) {
      NewRecord(dlg, IDC_MASTER_ADD, IDC_BP_CODE, QStringLiteral("1"), IDC_BP_NAME, QStringLiteral("Mittag"));
      Click(dlg, IDC_BP_ZONE_BREAK);
      SetMinutes(dlg, IDC_BP_DURATION, 30);
      SetMinutes(dlg, IDC_BP_FROM, 720);
      SetMinutes(dlg, IDC_BP_TO, 780);
      Click(dlg, IDOK);
      Click(dlg, IDCANCEL);
    });
    RunEditor<CRoundingPlanDlg>(frame, kRoundingPlans, [](CRoundingPlanDlg& dlg) {
      NewRecord(dlg, IDC_RP_ADD, IDC_RP_CODE, QStringLiteral("7"), IDC_RP_NAME, QStringLiteral("Runden"));
      TypeRow(dlg, 0, {" 7:30", " 8:00", "", " 7:31", "Zonen-Rundung", "Erstes Kommen"});
      TypeRow(dlg, 1, {"15:00", "20:00", "0:15", "0:08", "Intervall-Rundung", "Letztes Gehen"});
      Click(dlg, IDOK);
      Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(Scalar("select concat_ws('|', name, autobreak, mintotake, fromdate, todate) from breakgrp where code=1"),
              "Mittag|0|30|720|780");
    EXPECT_EQ(Scalar("select count(*) from rndgroup where code=7"), "2");

    ASSERT_NO_FATAL_FAILURE(EnterDayAndShiftPlans(frame));
    ASSERT_NO_FATAL_FAILURE(EnterPeriodPlans(frame));
    ASSERT_NO_FATAL_FAILURE(EnterHolidaysAndTimeGroups(frame));
    ASSERT_NO_FATAL_FAILURE(EnterDepartmentAndCostCentre(frame));
  }

  // 2. Three persons with their cards, entered in the personnel sheet;
  // Berger's vacation entitlement on his vacation page, Claasen on shifts
  // from the first day by a time-group change; Berger deputises for Albers.
  void CreatePersons(CMainFrame& frame)
  {
    STEP("2: Personen");
    RunEditor<CPersSheet>(frame, kPersonnelRecords, [](CPersSheet& dlg) {
      auto& page = static_cast<CAppDialog&>(*dlg.Page(0));
      for (const Person* person : kPersons) {
        ASSERT_TRUE(dlg.ShowPage(0));
        Click(dlg, IDC_PERS_ADD);
        EXPECT_EQ(static_cast<QLineEdit*>(page.GetDlgItem(IDC_PERS1_FILENR))->text(), QString::number(person->number));
        static_cast<QComboBox*>(page.GetDlgItem(IDC_PERS1_NAME))->setEditText(person->name);
        Type(page, IDC_PERS1_CARDNR, person->card);
        Type(page, IDC_PERS1_STARTCYC, QStringLiteral("01.07.24"));
        Choose(page, IDC_PERS1_TIMEGROUP, kOfficeGroup);
        Choose(page, IDC_PERS1_DEPARTMENT, QStringLiteral("Verwaltung"));
        Choose(page, IDC_PERS1_COST, QStringLiteral("Innendienst"));
        Click(dlg, IDOK);
        if (person == &kBerger)
          EnterVacationEntitlement(dlg);
        if (person == &kClaasen)
          PutOnShifts(dlg);
      }
      Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(Scalar("select group_concat(concat_ws('|', filenr, name, cardnr, startcyc, time1, dptmt, cost)"
                     " order by filenr separator ' ') from persstam"),
              "1|Albers, Anna|1001|20240701|1|1|1 2|Berger, Bernd|1002|20240701|1|1|1 "
              "3|Claasen, Clara|1003|20240701|1|1|1");
    EXPECT_EQ(Scalar("select concat_ws('|', persid, timegroup, fromdate, todate) from tgchange"), "3|2|20240701|");
    EXPECT_EQ(Scalar("select concat_ws('|', year, persid, holidays) from vacation"), "2024|2|30.00");
    EXPECT_EQ(frame.PersonEntries().size(), 3u);

    RunEditor<CStandInDlg>(frame, kDeputies, [](CStandInDlg& dlg) {
      auto& rules = static_cast<CGridBase&>(*dlg.GetDlgItem(IDC_SI_RULES));
      auto& choice = static_cast<CGridBase&>(*dlg.GetDlgItem(IDC_SI_CHOICE));
      ASSERT_NO_FATAL_FAILURE(SelectRowOfText(rules, kAlbers.name));
      ASSERT_NO_FATAL_FAILURE(SelectRowOfText(choice, kBerger.name));
      Click(dlg, IDC_SI_SELECT);
      Click(dlg, IDOK);
      Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(Scalar("select group_concat(concat_ws('|', persid, person)) from standin"), "1|2");
  }

  // The commands of the windows steps 3 and 4 open.
  static constexpr int kComParameters = 32794;
  static constexpr int kTerminalDefinition = 32793;
  static constexpr int kTimeTasks = 32838;
  static constexpr int kBookings = 32798;
  static constexpr int kBadBookings = 32887;
  static constexpr int kAbsences = 32830;
  static constexpr int kAccountEditing = 32836;

  // The program as the office's time-task service runs it beside this
  // workstation: its background mode on the same database and settings, and
  // on the office's clock (libfaketime), so that its calculation ends on the
  // same today as the workstation's.
  void StartBackgroundMode(QProcess& program, const QTemporaryDir& data)
  {
    QFile ini(QDir(m_config.path()).filePath(QStringLiteral("Quorvalis.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SQLDB]\n" + TestConnectionString(DatabaseName()).toUtf8() + "\n");
    ini.close();
    ASSERT_TRUE(QFile::exists(QStringLiteral(QV_FAKETIME))) << "libfaketime is missing: run scripts/setup.sh";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORVALIS_DATA_DIR"), data.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_FAKETIME));
    environment.insert(QStringLiteral("FAKETIME"),
                       CurrentLocalDateTime().toString(QStringLiteral("'@'yyyy-MM-dd HH:mm:ss")));
    // The timers keep the machine's steady clock.
    environment.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUORVALIS_PROGRAM), {QStringLiteral("/TIMETASK")});
    ASSERT_TRUE(program.waitForStarted());
  }

  // SIGTERM, as the service manager stops it: the program ends cleanly.
  static void StopBackgroundMode(QProcess& program)
  {
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
  }

  static std::string Diagnosis(QProcess& program, const QTemporaryDir& data)
  {
    QFile journal(QDir(data.path()).filePath(QStringLiteral("Log/logfile.txt")));
    journal.open(QIODevice::ReadOnly);
    return (program.readAllStandardError() + journal.readAll()).toStdString();
  }

  // 3. The terminal set up in its windows; a time task entered in its window
  // reads the terminal's two weeks in the program's background mode, which
  // recalculates the persons from the queue.
  void ReadTerminal(CMainFrame& frame)
  {
    STEP("3: Buchungen vom Terminal");
    CNativeTermSim terminal;
    ApplicationProfile()->setValue(QStringLiteral("SerialPorts/COM2"), terminal.OpenPty());
    // The terminal at the gate: its port's parameters, then the terminal on
    // that port, a direct line (no number to dial).
    ModalScript setUp;
    setUp.Expect<CComParamsDlg>([](CComParamsDlg& dlg) {
      Choose(dlg, IDC_COM_PORT, QStringLiteral("COM2"));
      Choose(dlg, IDC_COM_BAUD, QStringLiteral("9600 "));
      Click(dlg, IDOK);
      Click(dlg, IDCANCEL);
    });
    setUp.Expect<CTermDefDlg>([](CTermDefDlg& dlg) {
      Click(dlg, IDC_TD_ADD);
      Type(dlg, IDC_TD_NAME, QStringLiteral("Tor"));
      Type(dlg, IDC_TD_TERMNR, QStringLiteral("1"));
      Choose(dlg, IDC_TD_SERIES, QStringLiteral("GS/GT BDE 50"));
      Choose(dlg, IDC_TD_INTERFACE, QStringLiteral("COM2"));
      Click(dlg, IDC_TD_TEL);
      Click(dlg, IDOK);
      Click(dlg, IDCANCEL);
    });
    frame.RunCommand(kComParameters);
    frame.RunCommand(kTerminalDefinition);
    EXPECT_EQ(Scalar("select concat_ws('|', baudrate, databits, parity, stopbits) from comparam where port='COM2'"),
              "9600|8|0|1");
    EXPECT_EQ(Scalar("select concat_ws('|', code, name, termnr, termtype, interface, telephon) from termdef"),
              "1|Tor|1|0|COM2|");
    const std::vector<QByteArray> records = TerminalRecords();
    for (const QByteArray& record : records)
      terminal.AddRecord(record);

    // Every minute of the next ten, on the working days.
    const QTime now = CurrentLocalDateTime().time();
    ModalScript window;
    window.Expect<CTimeTaskDlg>([now](CTimeTaskDlg& dlg) {
      Click(dlg, IDC_TT_NEW);
      Type(dlg, IDC_TT_CODE, QStringLiteral("01"));
      Type(dlg, IDC_TT_NAME, QStringLiteral("Tor lesen"));
      Choose(dlg, IDC_TT_FUNCTION, TT_READ_BOOKINGS);
      auto* available = static_cast<QListWidget*>(dlg.GetDlgItem(IDC_TT_AVAILABLE));
      available->setCurrentItem(available->findItems(QStringLiteral("Tor"), Qt::MatchExactly).value(0));
      Click(dlg, IDC_TT_ADD);
      Type(dlg, IDC_TT_TIME, now.toString(QStringLiteral("HH:mm")));
      Type(dlg, IDC_TT_TIME_TO, now.addSecs(600).toString(QStringLiteral("HH:mm")));
      Type(dlg, IDC_TT_INTERVAL, QStringLiteral("0:01"));
      for (int day = IDC_TT_MONDAY; day < IDC_TT_MONDAY + 5; ++day)
        Click(dlg, day);
      Click(dlg, IDOK);
      Click(dlg, IDCANCEL);
    });
    frame.RunCommand(kTimeTasks);
    EXPECT_EQ(Scalar("select concat_ws('|', fct, terminals2, timeto - time, intervall, dest, dow) from timetask"),
              "0|1#|10|1|0|1111100");

    QTemporaryDir data;
    QProcess program;
    ASSERT_NO_FATAL_FAILURE(StartBackgroundMode(program, data));
    // The first tick comes 30 seconds after the start. Every record
    // acknowledged means every record stored; the queue is worked off after.
    const bool read = QTest::qWaitFor(
      [&] {
        return program.state() != QProcess::Running
               || (terminal.PendingRecords().empty() && Scalar("select count(*) from calcta") == "0");
      },
      120000);
    ASSERT_TRUE(read && program.state() == QProcess::Running) << Diagnosis(program, data);
    StopBackgroundMode(program);

    terminal.Settle();
    EXPECT_TRUE(terminal.PendingRecords().empty());
    EXPECT_EQ(Scalar("select count(*) from bk202407").toInt(), static_cast<int>(records.size()) - 1);
    EXPECT_EQ(Scalar("select persid from badbooks"), kForeignCard);
    // Albers' Wednesday with a come alone counts nothing yet.
    EXPECT_EQ(Scalar("select ist from ct202407 where cardnr=1 and datum='" + kMissingGoDay + "'"), "0");
    EXPECT_EQ(Scalar("select max(datum) from ct202407"), kLast) << "calculated up to the office's today";
  }

  // The person picked in the toolbar's list, the day in the calendar.
  static void ShowDayOf(CMainFrame& frame, const Person& person, const QString& day)
  {
    ASSERT_TRUE(frame.SelectPerson(QString::number(person.number)));
    frame.RunCommand(kPersonChosen);
    frame.SetCurrentDay(day);
  }

  static int ActualTime(const Person& person, const QString& day)
  {
    return Scalar(QStringLiteral("select ist from ct202407 where cardnr=%1 and datum='%2'").arg(person.number).arg(day))
      .toInt();
  }

  static QPoint CellCentre(CGridBase& grid, int col, int row)
  {
    return grid.visualRect(grid.model()->index(row, col)).center();
  }

  // 4. The clerk's work: the missing go typed in the bookings window, the
  // foreign card's booking given to Claasen in the bookings without a
  // person, Berger's vacation in the absences, Claasen's correction in the
  // account editing.
  void MendTheTwoWeeks(CMainFrame& frame)
  {
    STEP("4: Nachbearbeitung");
    ASSERT_NO_FATAL_FAILURE(ShowDayOf(frame, kAlbers, kMissingGoDay));
    frame.RunCommand(kBookings);
    auto* bookings = frame.findChild<CBookingsPane*>();
    ASSERT_NE(bookings, nullptr);
    const auto& pairs = *static_cast<CGridBase*>(bookings->GetDlgItem(IDC_BK_BOOKINGS));
    EXPECT_EQ(pairs.GetCellText(1, 0), FormatTimeMinutes(kAlbers.come, false));
    EXPECT_EQ(pairs.GetCellText(4, 0), QString());
    Click(*bookings, IDC_BK_ADD);
    Type(*bookings, IDC_BK_TIME, FormatTimeMinutes(kAlbers.go, false));
    Click(*bookings, IDOK);
    EXPECT_EQ(pairs.GetCellText(4, 0), FormatTimeMinutes(kAlbers.go, false));
    EXPECT_EQ(ActualTime(kAlbers, kMissingGoDay), 510);
    Click(*bookings, IDCANCEL);

    ModalScript store;
    store.Expect<CBadBookingsDlg>([](CBadBookingsDlg& dlg) {
      auto& list = *static_cast<CGridBase*>(dlg.GetDlgItem(IDC_BADBOOK_LIST));
      ASSERT_EQ(list.rowCount(), 1);
      EXPECT_EQ(list.GetCellText(CBadBookingsDlg::COL_CARD, 0), kForeignCard);
      EXPECT_EQ(list.GetCellText(CBadBookingsDlg::COL_DATE, 0), DateToDisplay(kForeignCardDay));
      EditGridCell(list, CBadBookingsDlg::COL_CARD, 0, kClaasen.card);
      EXPECT_EQ(list.GetCellText(CBadBookingsDlg::COL_NAME, 0), kClaasen.name);
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, CBadBookingsDlg::COL_MOVE, 0));
      Click(dlg, IDOK);
      EXPECT_EQ(list.rowCount(), 0);
      Click(dlg, IDCANCEL);
    });
    frame.RunCommand(kBadBookings);
    EXPECT_EQ(Scalar("select count(*) from badbooks"), "0");
    EXPECT_EQ(ActualTime(kClaasen, kForeignCardDay), 480);

    ASSERT_NO_FATAL_FAILURE(ShowDayOf(frame, kBerger, kVacationDay));
    ModalScript absences;
    absences.Expect<CAbsenceDlg>([](CAbsenceDlg& dlg) {
      Choose(dlg, IDC_ABS_REASON, QStringLiteral("Urlaub"));
      Type(dlg, IDC_ABS_FROM, DateToDisplay(kVacationDay));
      Type(dlg, IDC_ABS_TO, DateToDisplay(kVacationDay));
      Click(dlg, IDOK);
      EXPECT_EQ(dlg.ListedRecords().size(), 1u);
      Click(dlg, IDCANCEL);
    });
    frame.RunCommand(kAbsences);
    EXPECT_EQ(Scalar("select concat_ws('|', persid, abscode, fromdate, todate) from absent"),
              QStringLiteral("2|%1|%2|%2").arg(kVacation).arg(kVacationDay));
    EXPECT_EQ(ActualTime(kBerger, kVacationDay), 480);

    ASSERT_NO_FATAL_FAILURE(ShowDayOf(frame, kClaasen, kCorrectionDay));
    frame.RunCommand(kAccountEditing);
    auto* accounts = frame.findChild<CAccountEditDlg*>();
    ASSERT_NE(accounts, nullptr);
    EXPECT_EQ(accounts->Date(), kCorrectionDay);
    CGridBase& balance = accounts->List();
    QTest::mouseDClick(balance.viewport(), Qt::LeftButton, {}, CellCentre(balance, kColCorrection, 0));
    auto* typing = balance.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(typing, nullptr) << "the balance's correction opens for typing";
    typing->setText(FormatTimeMinutes(kCorrection, false));
    QTest::keyClick(typing, Qt::Key_Return);
    EXPECT_EQ(balance.GetCellText(kColCorrection, 0), FormatSignedMinutes(kCorrection));
    EXPECT_EQ(Scalar(QStringLiteral("select saldo from countcorr where cardnr=3 and datum='%1'").arg(kCorrectionDay)),
              QString::number(kCorrection));
    Click(*accounts, IDCANCEL);
  }

  // The two weeks closed in the general options: the calculation may start
  // on the 13th only; a recalculation of the closed days is refused with a
  // message, and the balances below show they stayed as they were.
  void CloseTheTwoWeeks(CMainFrame& frame)
  {
    STEP("4: Abschluss");
    ModalScript options;
    options.Expect<CGeneralOptionsDlg>([](CGeneralOptionsDlg& dlg) {
      Click(dlg, IDC_GO_FROM);
      static_cast<CDateEdit*>(dlg.GetDlgItem(IDC_GO_DATE))->SetDate(kClosedUntil);
      Click(dlg, IDOK);
    });
    frame.RunCommand(kGeneralOptions);
    EXPECT_EQ(g_nCalcLockMode, 0);
    EXPECT_EQ(g_strCalcLockValue, kClosedUntil);
    MessageScript refused;
    refused.Expect(IDOK, "Berechnungszeitraum liegt ausserhalb des erlaubten Bereiches !!!");
    CTimeCalc calc;
    calc.Calc(kFirst, kLast, QString::number(kAlbers.number));
    EXPECT_EQ(refused.Shown().size(), 1u);
  }

  // Steps 5 and 6 work in the windows a clerk opens for lists, exports,
  // statistics and mail, the morning after the two weeks.
  static constexpr int kListGenerator = 32808;
  static constexpr int kExportGenerator = 32777;
  static constexpr int kStatisticGenerator = 32880;
  static constexpr int kNetworkParameters = 32783;
  static constexpr int kPrint = 57607;
  static inline const QString kReport = QStringLiteral("Zeitnachweis");
  static inline const QString kBalanceList = QStringLiteral("Zeitkonten");
  static inline const QString kSecondWeek = QStringLiteral("20240708");

  // The report's columns by field code: the day, its actual time, its
  // balance and the running balance.
  struct ListColumn {
    int code;
    const char* format;
    const char* heading;
  };
  static constexpr ListColumn kReportColumns[] = {
    {10, "DD.MM.YY", "Datum"}, {6, "HH:MM", "Ist"}, {8, "HH:MM", "TSaldo"}, {9, "HH:MM", "Saldo"}};

  // The name the windows offer for a field code.
  static QString FieldName(int code)
  {
    return Scalar(QStringLiteral("select fieldname from listflds where code=%1").arg(code)).trimmed();
  }

  // The balance list is a list definition of page format 5, which no
  // editor makes: it is stored as an installation brings it.
  static void EnsureBalanceListDefinition()
  {
    CReportDefStore lists(QStringLiteral("r"));
    if (lists.Read(kBalanceList))
      return;
    ASSERT_EQ(lists.Save(QString(), {{QStringLiteral("Name"), kBalanceList}, {QStringLiteral("Header"), kBalanceList},
                                     {QStringLiteral("PageFormat"), QStringLiteral("5")}}),
              CReportDefStore::SaveResult::Saved);
  }

  static QString Address(const Person& person)
  {
    return person.name.section(QLatin1Char(','), 0, 0).toLower() + QStringLiteral("@example.test");
  }

  template <class Window>
  static Window* ActiveWindow(CMainFrame& frame)
  {
    QMdiSubWindow* child = frame.MdiArea()->activeSubWindow();
    return child ? qobject_cast<Window*>(child->widget()) : nullptr;
  }

  // The filter dialog: every person of the selector, the days from first
  // to the 12th.
  static void ChooseAllPersons(CFilterDlg& filter, const QString& first)
  {
    Click(filter, IDC_FILTER_PERSON_ALL);
    static_cast<CDateEdit*>(filter.GetDlgItem(IDC_FILTER_FROM))->SetDate(first);
    static_cast<CDateEdit*>(filter.GetDlgItem(IDC_FILTER_TO))->SetDate(kLast);
    Click(filter, IDOK);
  }

  // Ticks a box that is not ticked yet.
  static void Tick(CAppDialog& dlg, int id)
  {
    if (!static_cast<QAbstractButton*>(dlg.GetDlgItem(id))->isChecked())
      Click(dlg, id);
  }

  static CGridBase& Grid(CAppDialog& dlg, int id) { return *static_cast<CGridBase*>(dlg.GetDlgItem(id)); }

  // Types the columns into a definition's field grid, each field chosen by
  // its code.
  template <class Dialog, size_t N>
  static void TypeColumns(CGridBase& fields, const ListColumn (&columns)[N])
  {
    for (int row = 0; row < int(N); ++row) {
      const ListColumn& column = columns[row];
      EditGridCell(fields, Dialog::ColField, row, FieldName(column.code));
      EditGridCell(fields, Dialog::ColFormat, row, QString::fromLatin1(column.format));
      EditGridCell(fields, Dialog::ColHeading, row, QString::fromLatin1(column.heading));
    }
  }

  // A stored list, chosen in the list generator and given out by its print
  // button for every person from first to the 12th.
  static void RunList(CMainFrame& frame, const QString& name, const QString& first)
  {
    ModalScript windows;
    windows.Expect<CListGeneratorDlg>([&name](CListGeneratorDlg& dlg) {
      CGridBase& names = Grid(dlg, IDC_LG_NAMES);
      for (int row = 0; row < names.rowCount(); ++row)
        if (names.GetCellText(0, row) == name)
          names.setCurrentCell(row, 0);
      ASSERT_EQ(dlg.SelectedName(), name);
      Click(dlg, IDC_LG_PRINT);
    });
    windows.Expect<CFilterDlg>([&first](CFilterDlg& filter) { ChooseAllPersons(filter, first); });
    frame.RunCommand(kListGenerator);
  }

  // A column of mask "HH:MM" as the report shows it: a time in hours and
  // minutes ("85:00"), a balance with its sign before the hours, which take
  // the two places of the H ("+ 5:00", "- 4:30").
  static QString Hours(int minutes)
  {
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
  }
  static QString Balance(int minutes)
  {
    const int size = std::abs(minutes);
    return QStringLiteral("%1%2:%3")
      .arg(QLatin1Char(minutes < 0 ? '-' : '+'))
      .arg(size / 60, 2)
      .arg(size % 60, 2, 10, QLatin1Char('0'));
  }

  // The report's blocks, one per person.
  static std::vector<const CReportRow*> Blocks(const CTestDoc& document)
  {
    std::vector<const CReportRow*> blocks;
    for (const CReportRow* block = document.m_pFirstRow; block; block = block->m_pNext)
      blocks.push_back(block);
    return blocks;
  }

  // The report's line of a day, -1 without one.
  static int LineOfDay(const CReportRow& block, const QString& day)
  {
    return static_cast<int>(block.m_Cells[0].indexOf(DateToDisplay(day)));
  }

  // 5. The balances a clerk checks by hand the morning after: the stored
  // days, the month overview of each person on the last day, the balance
  // list and a report made in the list generator.
  void CheckBalances(CMainFrame& frame)
  {
    STEP("5: Salden");
    SetClockOverride([] { return QDateTime(StoredToQDate(kLast).addDays(1), QTime(8, 0)); });
    frame.SetCurrentDay(kLast);
    for (const Expected& expected : kBalances) {
      ASSERT_TRUE(frame.SelectPerson(QString::number(expected.person->number)));
      frame.RunCommand(kMonthOverview);
      frame.RunCommand(kPersonChosen);
      auto* view = ActiveWindow<CMonthOvView>(frame);
      ASSERT_NE(view, nullptr) << expected.person->name.toStdString();
      const int lastRow = kLast.right(2).toInt() - 1;
      EXPECT_EQ(view->Grid()->GetCellText(MCOL_BALANCE, lastRow).toStdString(),
                FormatSignedMinutes(expected.balance).toStdString())
        << expected.person->name.toStdString();
      EXPECT_EQ(Scalar(QStringLiteral("select saldo from ct202407 where cardnr=%1 and datum='%2'")
                         .arg(expected.person->number)
                         .arg(kLast))
                  .toInt(),
                expected.balance)
        << expected.person->name.toStdString();

      const QString where = QStringLiteral(" from ct202407 where cardnr=%1 and datum between '%2' and '%3'")
                              .arg(expected.person->number)
                              .arg(kFirst, kLast);
      EXPECT_EQ(Scalar("select sum(ist)" + where).toInt(), expected.ist) << expected.person->name.toStdString();
      EXPECT_EQ(Scalar("select sum(dsaldo)" + where).toInt(), expected.dayBalances)
        << expected.person->name.toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(ShowTheBalanceList(frame));
    ASSERT_NO_FATAL_FAILURE(RunTheReport(frame));
  }

  // The balance list shows the user's own person, for the service account
  // the first by name: Albers, with her running balance up to yesterday.
  void ShowTheBalanceList(CMainFrame& frame)
  {
    STEP("5: Saldenliste");
    ASSERT_NO_FATAL_FAILURE(EnsureBalanceListDefinition());
    RunList(frame, kBalanceList, kFirst);
    auto* view = ActiveWindow<CWeekListView>(frame);
    ASSERT_NE(view, nullptr);
    const CSaldoDoc* list = nullptr;
    for (QObject* child : view->children())
      if (auto* document = dynamic_cast<CSaldoDoc*>(child))
        list = document;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_header.m_strTitle, kBalanceList);
    ASSERT_EQ(list->RowCount(), 2);
    EXPECT_EQ(list->m_columns[0][0], kAlbers.name);
    EXPECT_EQ(list->m_heads1[2], QStringLiteral("G-Saldo"));
    EXPECT_EQ(list->m_columns[2][0], FormatSignedMinutes(kBalances[0].balance));
    EXPECT_EQ(list->m_columns[0][1], QStringLiteral("Summe :"));
  }

  // A report of the two weeks defined in the list generator by field code
  // and run for every person: each block shows the 12th's running balance
  // and the two weeks' sums.
  void RunTheReport(CMainFrame& frame)
  {
    STEP("5: Report");
    m_printer = std::make_unique<PdfPrinter>(m_output.filePath(kReport + QStringLiteral(".pdf")));
    ModalScript windows;
    windows.Expect<CListGeneratorDlg>([](CListGeneratorDlg& dlg) {
      Click(dlg, IDC_LG_ADD);
      Type(dlg, IDC_LG_NAME, kReport);
      Type(dlg, IDC_LG_TITLE, kReport);
      Tick(dlg, IDC_LG_PERSHEAD);
      Tick(dlg, IDC_LG_SUMS);
      TypeColumns<CListGeneratorDlg>(Grid(dlg, IDC_LG_FIELDS), kReportColumns);
      Click(dlg, IDOK);
      ASSERT_EQ(dlg.SelectedName(), kReport);
      Click(dlg, IDC_LG_PRINT);
    });
    windows.Expect<CFilterDlg>([](CFilterDlg& filter) { ChooseAllPersons(filter, kFirst); });
    frame.RunCommand(kListGenerator);

    auto* view = ActiveWindow<CReportView>(frame);
    ASSERT_NE(view, nullptr);
    const std::vector<const CReportRow*> blocks = Blocks(*view->GetDocument());
    ASSERT_EQ(blocks.size(), std::size(kBalances));
    for (size_t n = 0; n < blocks.size(); ++n) {
      const Expected& expected = kBalances[n];
      const CReportRow& block = *blocks[n];
      SCOPED_TRACE(expected.person->name.toStdString());
      EXPECT_TRUE(block.m_strPersHead[CReportRow::NameLine].contains(expected.person->name));
      const int last = LineOfDay(block, kLast);
      ASSERT_GE(last, 0);
      EXPECT_EQ(block.m_Cells[3][last], Balance(expected.balance));
      EXPECT_EQ(block.m_strTotals[1], Hours(expected.ist));
      EXPECT_EQ(block.m_strTotals[2], Balance(expected.dayBalances));
      EXPECT_EQ(block.m_strTotals[3], Balance(expected.balance));
    }
  }

  // 6. The report printed by the menu's print command: the PDF's pages as
  // text and as pictures.
  void PrintTheReport(CMainFrame& frame)
  {
    STEP("6: Druck");
    ASSERT_NE(ActiveWindow<CReportView>(frame), nullptr);
    frame.RunCommand(kPrint);
    const QStringList pages = m_printer->Pages();
    ASSERT_GE(pages.size(), qsizetype(std::size(kBalances)));
    for (const Expected& expected : kBalances) {
      SCOPED_TRACE(expected.person->name.toStdString());
      const auto page = std::find_if(pages.begin(), pages.end(),
                                     [&](const QString& text) { return text.contains(expected.person->name); });
      ASSERT_NE(page, pages.end()) << pages.join(QStringLiteral("\f")).toStdString();
      EXPECT_TRUE(page->contains(Balance(expected.balance))) << page->toStdString();
      EXPECT_TRUE(page->contains(Hours(expected.ist))) << page->toStdString();
    }
    // Every page as a picture, none of them blank.
    const QDir pictures(m_output.filePath(QStringLiteral("pages")));
    ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                         m_printer->Printer().outputFileName(), pictures.filePath(QStringLiteral("page"))});
    const QStringList files = pictures.entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), pages.size());
    for (const QString& name : files) {
      const QImage picture(pictures.filePath(name));
      ASSERT_FALSE(picture.isNull()) << name.toStdString();
      int inked = 0;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
          inked += qGray(picture.pixel(x, y)) < 128;
      EXPECT_GT(inked, 500) << name.toStdString();
    }
  }

  // 6. A statistic of the actual time per person over the two weeks,
  // defined and shown as a table in the statistics window.
  void ComputeTheStatistic(CMainFrame& frame)
  {
    STEP("6: Statistik");
    ModalScript windows;
    windows.Expect<CStatisticGenDlg>([](CStatisticGenDlg& dlg) {
      Click(dlg, IDC_SG_ADD);
      Type(dlg, IDC_SG_NAME, QStringLiteral("Istzeit"));
      Choose(dlg, IDC_SG_INTERVAL, QStringLiteral("Komplette Periode"));
      Choose(dlg, IDC_SG_GROUP, QStringLiteral("Person"));
      EditGridCell(Grid(dlg, IDC_SG_FIELDS), CStatisticGenDlg::ColField, 0, FieldName(6));
      EditGridCell(Grid(dlg, IDC_SG_FIELDS), CStatisticGenDlg::ColHeader, 0, QStringLiteral("Ist"));
      Click(dlg, IDOK);
      Click(dlg, IDC_SG_TABLE);
      Click(dlg, IDCANCEL);
    });
    windows.Expect<CFilterDlg>([](CFilterDlg& filter) { ChooseAllPersons(filter, kFirst); });
    windows.Expect<CStatisticDlg>([](CStatisticDlg& table) {
      CGridBase& grid = Grid(table, IDC_ST_GRID);
      EXPECT_EQ(grid.GetCellText(0, -1), QStringLiteral("Ist"));
      for (const Expected& expected : kBalances) {
        int row = 0;
        while (row < grid.rowCount() && grid.GetCellText(-1, row) != expected.person->name)
          ++row;
        ASSERT_LT(row, grid.rowCount()) << expected.person->name.toStdString();
        EXPECT_EQ(grid.GetCellText(0, row).trimmed(), Hours(expected.ist)) << expected.person->name.toStdString();
      }
      table.EndDialog(IDOK);
    });
    frame.RunCommand(kStatisticGenerator);
  }

  // 6. The report's sums written to a file through an export mask made in
  // the export generator: a line per person.
  void ExportTheReport(CMainFrame& frame)
  {
    STEP("6: Export");
    ApplicationProfile()->setValue(QStringLiteral("Folders/Export"), m_output.path());
    MessageScript written;
    written.Expect(IDOK, QStringLiteral("SALDEN.TXT wurde geschrieben"));
    ModalScript windows;
    windows.Expect<CExportGeneratorDlg>([](CExportGeneratorDlg& dlg) {
      Click(dlg, IDC_EG_ADD);
      Type(dlg, IDC_EG_CODE, QStringLiteral("1"));
      static_cast<QComboBox*>(dlg.GetDlgItem(IDC_EG_NAME))->setEditText(QStringLiteral("Salden"));
      Type(dlg, IDC_EG_FILE, QStringLiteral("SALDEN.TXT"));
      Type(dlg, IDC_EG_SEPFIELDS, QStringLiteral(";"));
      Choose(dlg, IDC_EG_SEPLINES, QStringLiteral("LF/CR"));
      Click(dlg, IDC_EG_USERPERIOD);
      Click(dlg, IDC_EG_ALL);
      Click(dlg, IDC_EG_SUMLIST);
      const ListColumn columns[] = {{5, "", "Name"}, kReportColumns[1], kReportColumns[2], kReportColumns[3]};
      TypeColumns<CExportGeneratorDlg>(Grid(dlg, IDC_EG_FIELDS), columns);
      Click(dlg, IDOK);
      Click(dlg, IDC_EG_RUN);
      Click(dlg, IDCANCEL);
    });
    windows.Expect<CPeriodDlg>([](CPeriodDlg& period) {
      static_cast<CDateEdit*>(period.GetDlgItem(IDC_PERIOD_FROM))->SetDate(kFirst);
      static_cast<CDateEdit*>(period.GetDlgItem(IDC_PERIOD_TO))->SetDate(kLast);
      Click(period, IDOK);
    });
    frame.RunCommand(kExportGenerator);

    QFile file(m_output.filePath(QStringLiteral("SALDEN.TXT")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), qsizetype(std::size(kBalances))) << lines.join(QLatin1Char('|')).toStdString();
    // Code 5 shows the master-record column the catalog names for it.
    const QString personColumn = Scalar(QStringLiteral("select field from listflds where code=5")).trimmed();
    ASSERT_FALSE(personColumn.isEmpty());
    for (size_t n = 0; n < std::size(kBalances); ++n) {
      const Expected& expected = kBalances[n];
      const QStringList fields = lines[qsizetype(n)].split(QLatin1Char(';'));
      ASSERT_EQ(fields.size(), 4) << lines[qsizetype(n)].toStdString();
      EXPECT_EQ(fields[0].trimmed(), Scalar(QStringLiteral("select `%1` from persstam where filenr=%2")
                                              .arg(personColumn)
                                              .arg(expected.person->number))
                                       .trimmed());
      EXPECT_EQ(fields[1].trimmed(), Hours(expected.ist));
      EXPECT_EQ(fields[2].trimmed(), Balance(expected.dayBalances));
      EXPECT_EQ(fields[3].trimmed(), Balance(expected.balance));
    }
  }

  // 6. The mail server set in the network parameters, each person's
  // address in the personnel sheet, the second week's report mailed from
  // the report's window: each person gets the own block with the running
  // balance.
  void MailTheWeekReport(CMainFrame& frame)
  {
    STEP("6: Wochenbericht");
    SmtpSink sink;
    ASSERT_TRUE(sink.IsReady()) << sink.StartOutput().toStdString();
    {
      ModalScript windows;
      windows.Expect<CNetworkParamDlg>([&sink](CNetworkParamDlg& dlg) {
        Type(dlg, IDC_NP_MAIL_SERVER, QStringLiteral("127.0.0.1"));
        Type(dlg, IDC_NP_MAIL_PORT, QString::number(sink.Port()));
        Type(dlg, IDC_NP_MAIL_USER, QStringLiteral("zeit@example.test"));
        Click(dlg, IDOK);
        Click(dlg, IDCANCEL);
      });
      windows.Expect<CPersSheet>([](CPersSheet& dlg) {
        auto& page = static_cast<CAppDialog&>(*dlg.Page(0));
        for (const Person* person : kPersons) {
          Choose(page, IDC_PERS1_NAME, person->name);
          Type(page, IDC_PERS1_EMAIL, Address(*person));
          Click(dlg, IDOK);
        }
        Click(dlg, IDCANCEL);
      });
      frame.RunCommand(kNetworkParameters);
      frame.RunCommand(kPersonnelRecords);
    }
    RunList(frame, kReport, kSecondWeek);
    auto* view = ActiveWindow<CReportView>(frame);
    ASSERT_NE(view, nullptr);
    ModalScript windows;
    QString outcome;
    windows.Expect<CMailReportDlg>([&outcome](CMailReportDlg& dialog) {
      const QDeadlineTimer deadline(60000);
      while (dialog.IsSending() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      outcome = dialog.GetDlgItemText(IDC_MAIL_MESSAGE);
      dialog.OnTimer(CMailReportDlg::kCloseTimerId);
    });
    // The command of the report window's context menu.
    EXPECT_TRUE(view->OnPageCommand(ID_REPORT_MAIL));
    EXPECT_EQ(outcome, QStringLiteral("E-Mails wurden übertragen !"));

    const QList<ReceivedMail> mails = sink.Received();
    ASSERT_EQ(mails.size(), qsizetype(std::size(kBalances)));
    for (size_t n = 0; n < std::size(kBalances); ++n) {
      const Expected& expected = kBalances[n];
      SCOPED_TRACE(expected.person->name.toStdString());
      const ReceivedMail& mail = mails[qsizetype(n)];
      EXPECT_EQ(mail.to, QStringList{Address(*expected.person)});
      const QString page = FromCp1252(DecodedAttachment(mail));
      EXPECT_TRUE(page.contains(expected.person->name)) << page.toStdString();
      EXPECT_TRUE(page.contains(Balance(expected.balance))) << page.toStdString();
      for (const Person* other : kPersons) {
        if (other != expected.person) {
          EXPECT_FALSE(page.contains(other->name));
        }
      }
    }
  }

  QTemporaryDir m_output;
  std::unique_ptr<PdfPrinter> m_printer;
};

TEST_F(MonthTest, TwoWeeksOfACompanyFromTheLogInToTheBalances)
{
  CQuorvalisApp app;
  ASSERT_NO_FATAL_FAILURE(LogInAndSetUpTimeModels(app));
  ASSERT_NO_FATAL_FAILURE(CreatePersons(*app.MainFrame()));
  ASSERT_NO_FATAL_FAILURE(ReadTerminal(*app.MainFrame()));
  ASSERT_NO_FATAL_FAILURE(MendTheTwoWeeks(*app.MainFrame()));
  ASSERT_NO_FATAL_FAILURE(CloseTheTwoWeeks(*app.MainFrame()));
  ASSERT_NO_FATAL_FAILURE(CheckBalances(*app.MainFrame()));
  ASSERT_NO_FATAL_FAILURE(PrintTheReport(*app.MainFrame()));
  ComputeTheStatistic(*app.MainFrame());
  ExportTheReport(*app.MainFrame());
  MailTheWeekReport(*app.MainFrame());
}

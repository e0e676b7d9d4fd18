// A company's first two weeks on the program, the way a personnel office
// walks them, with the real windows behind the main window's menu:
//   1. the service account logs in; the vacation code, the break plan and
//      the rounding plan are entered in their editors (the day plans, the
//      period plan, the holidays and the time group are written as those
//      editors store them);
//   2. three persons with their cards in the personnel sheet;
//   3. a terminal on a pty holds the two weeks' swipes (a missing go, a
//      card nobody owns, a double swipe); the read stores them and the
//      queue recalculates;
//   4. the clerk's work, as the bookings window, the bookings without a
//      person, the absences and the account editing store it: the missing
//      go, the foreign card's booking given to its owner, a vacation day, a
//      correction; then the two weeks are closed in the general options;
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
//   after 15:00 (up from the eighth minute); weekends free; a vacation day
//   counts its 8 hours; a balance correction moves the running balance from
//   its day on, not the day's own balance.
#include "ProgramStart.h"
#include "bookings/AbsenceStore.h"
#include "bookings/BadBookings.h"
#include "bookings/BookingStore.h"
#include "bookings/CountCorrStore.h"
#include "calc/PlanWriter.h"
#include "calc/SyntheticCompany.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/gui/AppDialog.h"
#include "common/gui/DateEdit.h"
#include "common/gui/GridBase.h"
#include "common/gui/Notify.h"
#include "overviews/MonthOvView.h"
#include "personnel/PersPage1.h"
#include "personnel/PersSheet.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "rules/BreakPlanDlg.h"
#include "rules/FunctionCode.h"
#include "rules/FunctionCodeDlg.h"
#include "rules/GeneralOptionsDlg.h"
#include "rules/RoundingPlanDlg.h"
#include "shell/MainFrame.h"
#include "shell/QuorvalisApp.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"
#include "support/NativeTermSim.h"
#include "terminals/TermBase.h"

// Steps 5 and 6: lists, print, export, statistics and mail.
#include "common/gui/FilterDlg.h"
#include "common/gui/PeriodDlg.h"
#include "overviews/PdfOutput.h"
#include "overviews/SaldoDoc.h"
#include "overviews/WeekListView.h"
#include "platform/TextCodec.h"
#include "reports/ExportGeneratorDlg.h"
#include "reports/ListGeneratorDlg.h"
#include "reports/ReportDefStore.h"
#include "reports/ReportView.h"
#include "reports/TestDoc.h"
#include "rules/NetworkParamDlg.h"
#include "statistics/MailFixture.h"
#include "statistics/MailReportDlg.h"
#include "statistics/SmtpPeers.h"
#include "statistics/StatisticDlg.h"
#include "statistics/StatisticGenDlg.h"
#include "support/GridInput.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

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
void SetMinutes(CAppDialog& dlg, int id, int minutes)
{
  static_cast<CDurationEdit*>(dlg.GetDlgItem(id))->SetMinutes(minutes);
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

  // 1. The service account logs in; the time models are set up, the
  // vacation code, the break and the rounding plan in their editors.
  void LogInAndSetUpTimeModels(CQuorvalisApp& app)
  {
    STEP("1: Anmeldung und Zeitmodelle");
    ASSERT_NO_FATAL_FAILURE(StartAsServiceAccount(app));
    CMainFrame& frame = *app.MainFrame();
    ModalScript editors;
    // The vacation: an absence that credits its 8 hours and counts as vacation.
    editors.Expect<CFunctionCodeDlg>([](CFunctionCodeDlg& dlg) {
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
    editors.Expect<CBreakPlanDlg>([](CBreakPlanDlg& dlg) {
      Click(dlg, IDC_MASTER_ADD);
      Type(dlg, IDC_BP_CODE, QStringLiteral("1"));
      Type(dlg, IDC_BP_NAME, QStringLiteral("Mittag"));
      Click(dlg, IDC_BP_ZONE_BREAK);
      SetMinutes(dlg, IDC_BP_DURATION, 30);
      SetMinutes(dlg, IDC_BP_FROM, 720);
      SetMinutes(dlg, IDC_BP_TO, 780);
      Click(dlg, IDOK);
      Click(dlg, IDCANCEL);
    });
    editors.Expect<CRoundingPlanDlg>([](CRoundingPlanDlg& dlg) {
      Click(dlg, IDC_RP_ADD);
      Type(dlg, IDC_RP_CODE, QStringLiteral("7"));
      Type(dlg, IDC_RP_NAME, QStringLiteral("Runden"));
      TypeRow(dlg, 0, {" 7:30", " 8:00", "", " 7:31", "Zonen-Rundung", "Erstes Kommen"});
      TypeRow(dlg, 1, {"15:00", "20:00", "0:15", "0:08", "Intervall-Rundung", "Letztes Gehen"});
      Click(dlg, IDOK);
      Click(dlg, IDCANCEL);
    });
    frame.RunCommand(kFunctionCodes);
    EXPECT_EQ(Scalar("select concat_ws('|', name, function, abscalc, abshours, holstat) from mcdef where code=20"),
              "Urlaub|0|2|480|T");
    frame.RunCommand(kBreakPlans);
    frame.RunCommand(kRoundingPlans);
    EXPECT_EQ(Scalar("select concat_ws('|', name, autobreak, mintotake, fromdate, todate) from breakgrp where code=1"),
              "Mittag|0|30|720|780");
    EXPECT_EQ(Scalar("select count(*) from rndgroup where code=7"), "2");

    // The plans whose editors this walk leaves out, as those editors store them.
    WriteOfficeWeek(kFirst);
    AppendRow("Deps", {{"Code", "1"}, {"Name", "Verwaltung"}, {"HolidayTo", "20000331"}, {"HolidayMin", "0"}});
  }

  // 2. Three persons with their cards, entered in the personnel sheet.
  void CreatePersons(CMainFrame& frame)
  {
    STEP("2: Personen");
    ModalScript sheet;
    sheet.Expect<CPersSheet>([](CPersSheet& dlg) {
      auto& page = static_cast<CAppDialog&>(*dlg.Page(0));
      for (const Person* person : kPersons) {
        Click(dlg, IDC_PERS_ADD);
        EXPECT_EQ(static_cast<QLineEdit*>(page.GetDlgItem(IDC_PERS1_FILENR))->text(), QString::number(person->number));
        static_cast<QComboBox*>(page.GetDlgItem(IDC_PERS1_NAME))->setEditText(person->name);
        Type(page, IDC_PERS1_CARDNR, person->card);
        Type(page, IDC_PERS1_STARTCYC, QStringLiteral("01.07.24"));
        Choose(page, IDC_PERS1_TIMEGROUP, QStringLiteral("Gruppe 1"));
        Choose(page, IDC_PERS1_DEPARTMENT, QStringLiteral("Verwaltung"));
        Click(dlg, IDOK);
      }
      Click(dlg, IDCANCEL);
    });
    frame.RunCommand(kPersonnelRecords);
    EXPECT_EQ(Scalar("select group_concat(concat_ws('|', filenr, name, cardnr, startcyc, time1, dptmt) order by filenr"
                     " separator ' ') from persstam"),
              "1|Albers, Anna|1001|20240701|1|1 2|Berger, Bernd|1002|20240701|1|1 3|Claasen, Clara|1003|20240701|1|1");
    EXPECT_EQ(frame.PersonEntries().size(), 3u);
  }

  // 3. The terminal's two weeks read over its line, the persons recalculated
  // from the queue.
  void ReadTerminal()
  {
    STEP("3: Buchungen vom Terminal");
    CNativeTermSim terminal;
    ApplicationProfile()->setValue(QStringLiteral("SerialPorts/COM2"), terminal.OpenPty());
    CDbTable table;
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("ComParam")));
    ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("TermDef")));
    Exec("INSERT INTO ComParam (Port, BaudRate, DataBits, Parity, StopBits) VALUES ('COM2', 9600, 8, 0, 1)");
    Exec("INSERT INTO TermDef (Code, TermNr, Name, TermType, Interface) VALUES (5, '1', 'Tor', 0, 'COM2')");
    const std::vector<QByteArray> records = TerminalRecords();
    for (const QByteArray& record : records)
      terminal.AddRecord(record);
    CTermBase term;
    QString code = QStringLiteral("5");
    EXPECT_EQ(term.ReadBookings(code), 1);
    terminal.Settle();
    EXPECT_TRUE(terminal.PendingRecords().empty());
    EXPECT_EQ(Scalar("select count(*) from bk202407").toInt(), static_cast<int>(records.size()) - 1);
    EXPECT_EQ(Scalar("select count(*) from badbooks"), "1");
    EXPECT_EQ(Scalar("select count(*) from calcta"), "0");
    // Albers' Wednesday with a come alone counts nothing yet.
    EXPECT_EQ(Scalar("select ist from ct202407 where cardnr=1 and datum='" + kMissingGoDay + "'"), "0");
  }

  // 4. The clerk's work: the missing go typed in the bookings window, the
  // foreign card's booking given to Claasen, Berger's vacation, Claasen's
  // correction.
  void MendTheTwoWeeks()
  {
    STEP("4: Nachbearbeitung");
    BookingEdit go;
    go.person = QString::number(kAlbers.number);
    go.displayedDate = go.date = kMissingGoDay;
    go.time = kAlbers.go;
    go.clockState = 51;
    ListedDay day;
    day.newBooking = true;
    const BookingResult stored = StoreBooking(go, day);
    EXPECT_EQ(stored.outcome, BookingOutcome::Added);
    EXPECT_TRUE(stored.recalculated);

    const std::vector<BadBooking> foreign = ListBadBookings();
    ASSERT_EQ(foreign.size(), 1u);
    EXPECT_EQ(foreign[0].card, kForeignCard);
    EXPECT_EQ(BadBookingOwner(foreign[0].card), QString());
    QString date;
    EXPECT_EQ(MoveBadBooking(foreign[0].recNum, QString::number(kClaasen.number), &date), BadBookingOutcome::Done);
    EXPECT_EQ(date, kForeignCardDay);
    EXPECT_TRUE(RecalculateBookingDay(date, QString::number(kClaasen.number), false));

    CAbsenceStore absences;
    ASSERT_TRUE(absences.PrepareTables());
    const AbsenceRecord vacation{QString::number(kBerger.number), kVacation, kVacationDay, kVacationDay, 0};
    ASSERT_TRUE(absences.Insert(vacation));
    EXPECT_TRUE(RecalculateAbsence(vacation.persId, vacation.from, vacation.to));

    CCountCorrStore corrections;
    const CorrectionValues hour{{QStringLiteral("Saldo"), kCorrection}};
    const BookingResult corrected =
      corrections.Store(QString::number(kClaasen.number), kCorrectionDay, hour, CorrectionMode::Replace);
    EXPECT_EQ(corrected.outcome, BookingOutcome::Changed);
    EXPECT_TRUE(corrected.recalculated);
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

  // The field catalog's rows these steps choose, for a database whose
  // installation did not bring them: a code is added only while the
  // catalog lacks it.
  static void EnsureCatalogRows()
  {
    CDbTable catalog;
    ASSERT_TRUE(OpenOrCreateTable(catalog, QStringLiteral("ListFlds")));
    const struct {
      int code;
      const char* row;
    } rows[] = {{5, "'Name', 5, 'PersStam', 30, 'Name'"},
                {6, "'Ist', 6, 'Counter', 5, 'Ist'"},
                {8, "'Tagessaldo', 8, 'Counter', 6, 'DSaldo'"},
                {9, "'Saldo', 9, 'Counter', 6, 'Saldo'"},
                {10, "'Datum', 10, 'NODB', 8, ''"}};
    for (const auto& [code, row] : rows)
      Exec(QStringLiteral("INSERT INTO listflds (Fieldname, Code, Dbname, Length, Field) SELECT %1 FROM DUAL"
                          " WHERE NOT EXISTS (SELECT 1 FROM listflds WHERE code=%2)")
             .arg(QLatin1String(row))
             .arg(code));
  }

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
    ASSERT_NO_FATAL_FAILURE(EnsureCatalogRows());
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
  ASSERT_NO_FATAL_FAILURE(ReadTerminal());
  ASSERT_NO_FATAL_FAILURE(MendTheTwoWeeks());
  ASSERT_NO_FATAL_FAILURE(CloseTheTwoWeeks(*app.MainFrame()));
  ASSERT_NO_FATAL_FAILURE(CheckBalances(*app.MainFrame()));
  ASSERT_NO_FATAL_FAILURE(PrintTheReport(*app.MainFrame()));
  ComputeTheStatistic(*app.MainFrame());
  ExportTheReport(*app.MainFrame());
  MailTheWeekReport(*app.MainFrame());
}

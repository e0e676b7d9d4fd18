// A new company on a new database: what the rows delivered with it make
// work before anyone defined anything. The program starts on an empty
// database (its preparation writes the rows), two persons get a few days of
// March 2024, and it is 10 April 2024:
//   - "Übersicht Vormonat" opens the month report of the current person;
//   - the list generator offers the catalog's fields, and a sum list of
//     actual time, target time and balance shows each person's values;
//   - the five statistics of the menu "Statistik" open and compute;
//   - an export mask chooses its field from the catalog;
//   - the password groups list every menu point, and a group's rights hold;
//   - a first booking is calculated and journalled, and vacation planned
//     after today leaves the balances of the calculated days alone.
// Expected values follow from the day rows below: a sum list adds up the
// actual and target times and shows the balance of the last day; a
// statistic by month adds the days' values and keeps the last balance.
#include "ProgramStart.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/format/MinutesFormat.h"
#include "common/gui/GridBase.h"
#include "common/gui/ZoomView.h"
#include "bookings/AbsenceStore.h"
#include "bookings/BookingStore.h"
#include "personnel/ChangeLog.h"
#include "reports/ExportGeneratorDlg.h"
#include "reports/ListGeneratorDlg.h"
#include "reports/ReportDefStore.h"
#include "reports/ReportView.h"
#include "reports/TestDoc.h"
#include "app/MainFrame.h"
#include "app/PasswordGroupDlg.h"
#include "app/QuorvalisApp.h"
#include "statistics/StatisticCalc.h"
#include "statistics/gui/StatisticChartDlg.h"
#include "statistics/StatisticDef.h"
#include "statistics/gui/StatisticDlg.h"
#include "support/FilterInput.h"
#include "support/GridInput.h"
#include "support/MessageScript.h"
#include "support/ModalScript.h"

#include <QAbstractButton>
#include <QChart>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>

namespace {
const QString kFrom = QStringLiteral("20240301");
const QString kTo = QStringLiteral("20240331");

struct Day {
  int person;
  const char* date;
  int ist;
  int soll;
  int dsaldo;
  int saldo;
  int absent;
  const char* sick;      // Hard4
  const char* vacation;  // Hard5
};
// Adam works over, then under his target, is ill a day and on vacation a
// day (both credited with 8 hours); Berta works over on her second day.
const Day kDays[] = {
  {7, "20240304", 500, 480, 20, 20, 0, "0", "0"},   {7, "20240305", 450, 480, -30, -10, 0, "0", "0"},
  {7, "20240306", 480, 480, 0, -10, 480, "1", "0"}, {7, "20240307", 480, 480, 0, -10, 480, "0", "1"},
  {8, "20240304", 480, 480, 0, 0, 0, "0", "0"},     {8, "20240305", 540, 480, 60, 60, 0, "0", "0"},
};

class NewDatabaseTest : public ProgramTest {
protected:
  void SetUp() override
  {
    ProgramTest::SetUp();
    SetClockOverride([] { return QDateTime(QDate(2024, 4, 10), QTime(8, 0)); });
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    m_printer.setOutputFileName(m_config.filePath(QStringLiteral("report.pdf")));
    SetDefaultPrinter(&m_printer);
  }
  void TearDown() override
  {
    SetDefaultPrinter(nullptr);
    SetClockOverride({});
    ProgramTest::TearDown();
  }

  static void AddPersonsAndDays()
  {
    CDbTable table;
    for (const char* name : {"PersStam", "ct202403"})
      ASSERT_TRUE(OpenOrCreateTable(table, QString::fromLatin1(name))) << name;
    Exec("INSERT INTO persstam (FileNr, Name, StartCyc, Disabled) VALUES (7, 'Adam', '20240101', 'F'),"
         " (8, 'Berta', '20240101', 'F')");
    for (const Day& d : kDays)
      Exec(QStringLiteral("INSERT INTO ct202403 (CardNr, Datum, Ist, Soll, DSaldo, Saldo, Absent, Hard4, Hard5, MC)"
                          " VALUES ('%1', '%2', %3, %4, %5, %6, %7, '%8', '%9', -1)")
               .arg(d.person)
               .arg(QLatin1String(d.date))
               .arg(d.ist)
               .arg(d.soll)
               .arg(d.dsaldo)
               .arg(d.saldo)
               .arg(d.absent)
               .arg(QLatin1String(d.sick), QLatin1String(d.vacation)));
  }

  static void ConfirmBoth(CFilterDlg& filter)
  {
    ConfirmFilter(filter, {{"7", "Adam"}, {"8", "Berta"}}, QStringLiteral("01.03.24"), QStringLiteral("31.03.24"));
  }

  static const CTestDoc* Report(CMainFrame& frame, const QString& name)
  {
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList())
      if (auto* view = qobject_cast<CReportView*>(window->widget()); view && view->GetDocument()->m_strName == name)
        return view->GetDocument();
    return nullptr;
  }

  static QStringList Trimmed(const QStringList& texts)
  {
    QStringList trimmed;
    for (const QString& text : texts)
      trimmed << text.trimmed();
    return trimmed;
  }

  // The statistic as its menu command computes it, for both persons.
  static StatisticResult Compute(int number)
  {
    StatisticResult result;
    const auto row = CReportDefStore::OfTable(QStringLiteral("Statistic")).Read(QStringLiteral(" 0Intern %1").arg(number));
    EXPECT_TRUE(row.has_value()) << number;
    if (!row)
      return result;
    result.groupKeys = QStringList{"7", "8"};
    result.groupNames = QStringList{"Adam", "Berta"};
    EXPECT_TRUE(ComputeStatistic(ReadStatisticDefinition(*row), kFrom, kTo, {}, result));
    return result;
  }

  // Column column of the first interval, per person.
  static std::vector<double> Values(const StatisticResult& result, size_t column)
  {
    std::vector<double> values;
    if (!result.intervals.empty() && column < result.intervals[0].cells.size())
      for (const StatisticCell& cell : result.intervals[0].cells[column])
        values.push_back(cell.value);
    return values;
  }

  QPrinter m_printer{QPrinter::HighResolution};
};

TEST_F(NewDatabaseTest, ListsStatisticsAndMasksWorkFromTheRowsTheDatabaseCameWith)
{
  CQuorvalisApp app;
  ASSERT_NO_FATAL_FAILURE(StartAsServiceAccount(app));
  ASSERT_NO_FATAL_FAILURE(AddPersonsAndDays());
  CMainFrame& frame = *app.MainFrame();
  frame.RefillPersonList();
  MessageScript messages; // none is expected
  ModalScript modal;

  {
    SCOPED_TRACE("Übersicht Vormonat");
    ASSERT_TRUE(frame.SelectPerson(QStringLiteral("7")));
    frame.RunCommand(65532);
    const CTestDoc* month = Report(frame, QStringLiteral("Monatsübersicht"));
    ASSERT_TRUE(month && month->m_pFirstRow);
    const CReportRow& adam = *month->m_pFirstRow;
    EXPECT_EQ(QStringList(adam.m_strHeadings.begin(), adam.m_strHeadings.begin() + 9),
              (QStringList{"Datum", "WT", "Kommen", "Gehen", "Soll", "Ist", "TSaldo", "Saldo", "Fehlgrund"}));
    const qsizetype line = adam.m_Cells[0].indexOf(DateToDisplay(QStringLiteral("20240304")));
    ASSERT_GE(line, 0);
    EXPECT_EQ(adam.m_Cells[1][line], QStringLiteral("Mo"));
    EXPECT_EQ(adam.m_Cells[4][line], FormatAccountMinutesRounded(480));
    EXPECT_EQ(adam.m_Cells[5][line], FormatAccountMinutesRounded(500));
    EXPECT_EQ(adam.m_Cells[6][line], FormatSignedMinutesEx(20));
    EXPECT_EQ(adam.m_Cells[7][line], FormatSignedMinutesEx(20));
    EXPECT_EQ(adam.m_strTotals[5], FormatAccountMinutesRounded(500 + 450 + 480 + 480));
  }

  {
    SCOPED_TRACE("Listengenerator");
    modal.Expect<CListGeneratorDlg>([](CListGeneratorDlg& dlg) {
      static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_LG_ADD))->click();
      static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_LG_NAME))->setText(QStringLiteral("Salden"));
      static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_LG_SUMLIST))->click();
      auto& fields = *static_cast<CGridBase*>(dlg.GetDlgItem(IDC_LG_FIELDS));
      const char* const columns[][2] = {{"Name", "Name"}, {"Istzeit", "Ist"}, {"Sollzeit", "Soll"}, {"Saldo", "Saldo"}};
      for (int row = 0; row < 4; ++row) {
        EditGridCell(fields, CListGeneratorDlg::ColField, row, QString::fromUtf8(columns[row][0]));
        EditGridCell(fields, CListGeneratorDlg::ColHeading, row, QString::fromUtf8(columns[row][1]));
      }
      static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK))->click();
      static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_LG_PRINT))->click();
    });
    modal.Expect<CFilterDlg>(ConfirmBoth);
    frame.RunCommand(32808);
    EXPECT_EQ(Scalar("SELECT CONCAT_WS(',', field0, field1, field2, field3) FROM report WHERE name = 'Salden'"),
              "5,6,7,9");
    const CTestDoc* list = Report(frame, QStringLiteral("Salden"));
    ASSERT_TRUE(list && list->m_pFirstRow);
    const CReportRow& block = *list->m_pFirstRow;
    EXPECT_EQ(Trimmed(block.m_Cells[0]), (QStringList{"Adam", "Berta"}));
    EXPECT_EQ(block.m_Cells[1], (QStringList{FormatAccountMinutesRounded(1910), FormatAccountMinutesRounded(1020)}));
    EXPECT_EQ(block.m_Cells[2], (QStringList{FormatAccountMinutesRounded(1920), FormatAccountMinutesRounded(960)}));
    EXPECT_EQ(block.m_Cells[3], (QStringList{FormatSignedMinutesEx(-10), FormatSignedMinutesEx(60)}));
  }

  {
    SCOPED_TRACE("Statistik");
    // Krankheit, Urlaub, Abwesenheiten, Überstundenentwicklung, Überstunden pro Monat.
    EXPECT_EQ(Values(Compute(1), 0), (std::vector<double>{1, 0}));
    EXPECT_EQ(Values(Compute(2), 0), (std::vector<double>{1, 0}));
    const StatisticResult absences = Compute(3);
    EXPECT_EQ(Values(absences, 0), (std::vector<double>{1, 0}));
    EXPECT_EQ(Values(absences, 1), (std::vector<double>{1, 0}));
    EXPECT_EQ(Values(absences, 2), (std::vector<double>{960, 0}));
    EXPECT_EQ(absences.intervals.size(), 2u); // March and "Gesamt"
    EXPECT_EQ(Values(Compute(4), 0), (std::vector<double>{-10, 60}));
    EXPECT_EQ(Values(Compute(5), 0), (std::vector<double>{-10, 60}));

    modal.Expect<CFilterDlg>(ConfirmBoth);
    modal.Expect<CStatisticDlg>([](CStatisticDlg& table) {
      EXPECT_GE(static_cast<CGridBase*>(table.GetDlgItem(IDC_ST_GRID))->rowCount(), 2);
      table.EndDialog(IDOK);
    });
    frame.RunCommand(32776);
    for (const int command : {32795, 32790, 32803, 32801}) {
      modal.Expect<CFilterDlg>(ConfirmBoth);
      modal.Expect<CStatisticChartDlg>([command](CStatisticChartDlg& chart) {
        EXPECT_EQ(chart.Chart()->series().size(), 1) << command;
        chart.EndDialog(IDOK);
      });
      frame.RunCommand(command);
    }
  }

  {
    SCOPED_TRACE("Exportgenerator");
    modal.Expect<CExportGeneratorDlg>([](CExportGeneratorDlg& dlg) {
      static_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_EG_ADD))->click();
      static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_EG_CODE))->setText(QStringLiteral("1"));
      static_cast<QComboBox*>(dlg.GetDlgItem(IDC_EG_NAME))->setEditText(QStringLiteral("Lohn"));
      static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_EG_FILE))->setText(QStringLiteral("lohn.txt"));
      auto& fields = *static_cast<CGridBase*>(dlg.GetDlgItem(IDC_EG_FIELDS));
      EditGridCell(fields, 0, 0, QStringLiteral("Istzeit"));
      EditGridCell(fields, 2, 0, QStringLiteral("Ist"));
      static_cast<QAbstractButton*>(dlg.GetDlgItem(IDOK))->click();
      dlg.EndDialog(IDCANCEL);
    });
    frame.RunCommand(32777);
    EXPECT_EQ(Scalar("SELECT CONCAT_WS('|', name, field0, header0) FROM expmaskn WHERE code = 1"), "Lohn|6|Ist");
  }
}
} // namespace

namespace {
// The menu item of a command as its menu opens: rights applied.
QAction* OpenedMenuItem(CMainFrame& frame, int id)
{
  for (QMenu* menu : frame.findChildren<QMenu*>())
    for (QAction* action : menu->actions())
      if (action->data().toInt() == id) {
        emit menu->aboutToShow();
        return action;
      }
  return nullptr;
}

int RowOfKey(const CGridBase& grid, const QString& key)
{
  for (int row = 0; row < grid.rowCount(); ++row)
    if (grid.GetCellText(-1, row) == key)
      return row;
  return -1;
}

void ChooseForAll(CGridBase& rights, int item)
{
  NotifyRecord record;
  record.code = item;
  SendNotify(&rights, NM_GRID_MENUCOMMAND, record);
}

QAbstractButton& Button(CPasswordGroupDlg& dialog, int id)
{
  return *static_cast<QAbstractButton*>(dialog.GetDlgItem(id));
}
} // namespace

// Nothing defined yet but a person and an absence code: the first booking is
// calculated, both changes are journalled, and the overtime statistic over
// the month ends on the last calculated day's balance although vacation is
// planned after today.
TEST_F(NewDatabaseTest, AFirstBookingAndPlannedVacationOnAnEmptyDatabase)
{
  CQuorvalisApp app;
  ASSERT_NO_FATAL_FAILURE(StartAsServiceAccount(app));
  CDbTable table;
  ASSERT_TRUE(OpenOrCreateTable(table, QStringLiteral("PersStam")));
  Exec("INSERT INTO persstam (FileNr, Name, StartCyc, Disabled) VALUES (7, 'Adam', '20240401', 'F')");
  Exec("INSERT INTO mcdef (Code, Name, Short) VALUES (3, 'Urlaub', 'UR')");

  BookingEdit edit;
  edit.person = QStringLiteral("7");
  edit.displayedDate = edit.date = QStringLiteral("20240408");
  edit.time = 480;
  const BookingResult booked = StoreBooking(edit, ListedDay{{}, -1, true});
  EXPECT_EQ(booked.outcome, BookingOutcome::Added);
  EXPECT_TRUE(booked.recalculated);

  CAbsenceStore absences;
  ASSERT_TRUE(absences.PrepareTables());
  ASSERT_TRUE(absences.Insert({QStringLiteral("7"), 3, QStringLiteral("20240411"), QStringLiteral("20240412")}));
  EXPECT_TRUE(RecalculateAbsence(QStringLiteral("7"), QStringLiteral("20240411"), QStringLiteral("20240412")));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ct202404 WHERE cardnr='7' AND saldo=-60039"), "2");
  const QString last =
      Scalar("SELECT saldo FROM ct202404 WHERE cardnr='7' AND saldo<>-60039 ORDER BY datum DESC LIMIT 1");
  ASSERT_FALSE(last.isEmpty());

  StatisticResult overtime;
  overtime.groupKeys = QStringList{"7"};
  overtime.groupNames = QStringList{"Adam"};
  const auto row = CReportDefStore::OfTable(QStringLiteral("Statistic")).Read(QStringLiteral(" 0Intern 4"));
  ASSERT_TRUE(row.has_value());
  ASSERT_TRUE(ComputeStatistic(ReadStatisticDefinition(*row), QStringLiteral("20240401"), QStringLiteral("20240430"),
                               {}, overtime));
  ASSERT_FALSE(overtime.intervals.empty());
  EXPECT_EQ(overtime.intervals[0].cells[0][0].value, last.toDouble());

  ChangeLogFilter everyone;
  everyone.serviceAccount = g_strCurrentUser;
  std::vector<ChangeLogLine> lines;
  ASSERT_TRUE(ReadChangeLog(everyone, lines));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].change, QStringLiteral("Hinzufügen einer Buchung"));
  EXPECT_EQ(lines[1].change, QStringLiteral("Hinzufügen einer Abwesenheit"));
  EXPECT_EQ(lines[1].person, QStringLiteral("Adam"));
}

// The service account sets up a group: read only everywhere, no access to
// the day plans. A user of that group is refused the day plans and sees the
// password groups without being able to change them.
TEST_F(NewDatabaseTest, AGroupsRightsHoldOnTheMenuPointsTheDatabaseCameWith)
{
  CQuorvalisApp app;
  ASSERT_NO_FATAL_FAILURE(StartAsServiceAccount(app));
  CMainFrame& frame = *app.MainFrame();
  MessageScript messages; // none is expected
  ModalScript modal;
  // The menu points' names keep the items' keys and shortcut hints.
  for (const auto& [id, text] : {std::pair{32787, "&Tagesplan"}, {57607, "Drucken\tCtrl+P"}, {32782, "Paßwortgruppen"}}) {
    const QAction* item = OpenedMenuItem(frame, id);
    ASSERT_TRUE(item) << id;
    EXPECT_EQ(item->text(), QString::fromUtf8(text));
  }
  QAction* dayPlans = OpenedMenuItem(frame, 32787);
  EXPECT_TRUE(dayPlans->isEnabled());

  modal.Expect<CPasswordGroupDlg>([](CPasswordGroupDlg& dialog) {
    auto& rights = *static_cast<CGridBase*>(dialog.GetDlgItem(IDC_PWGROUP_RIGHTS));
    EXPECT_EQ(rights.rowCount(), 53);
    const int dayPlan = RowOfKey(rights, QStringLiteral("MPG001"));
    ASSERT_GE(dayPlan, 0);
    EXPECT_EQ(rights.GetCellText(0, dayPlan), "Tagesplan");
    Button(dialog, IDC_PWGROUP_NEW).click();
    static_cast<QLineEdit*>(dialog.GetDlgItem(IDC_PWGROUP_NAME))->setText(QStringLiteral("Lager"));
    ChooseForAll(rights, 1001); // "alle Leserechte"
    EditGridCell(rights, 2, dayPlan, QStringLiteral("<3> kein Zugriff"));
    Button(dialog, IDOK).click();
    EXPECT_TRUE(dialog.m_bSaved);
    dialog.EndDialog(IDCANCEL);
  });
  frame.RunCommand(32782);
  const QString group = Scalar("SELECT sgroup FROM passgrp WHERE name = 'Lager'");
  ASSERT_FALSE(group.isEmpty());

  g_bServiceAccount = false;
  g_nUserGroup = group.toInt();
  frame.SetUser(FrameUser{group.toInt(), 0, QStringLiteral("eva"), QString()});
  frame.ApplyMenuRights();
  dayPlans = OpenedMenuItem(frame, 32787);
  EXPECT_FALSE(dayPlans->isEnabled());
  EXPECT_EQ(dayPlans->statusTip(), "Dafür fehlt Ihnen die Berechtigung.");
  frame.RunCommand(32787); // opens nothing: the modal script takes no dialog

  modal.Expect<CPasswordGroupDlg>([](CPasswordGroupDlg& dialog) {
    auto& rights = *static_cast<CGridBase*>(dialog.GetDlgItem(IDC_PWGROUP_RIGHTS));
    EXPECT_EQ(rights.GetCellText(2, RowOfKey(rights, QStringLiteral("MPG001"))), "<3> kein Zugriff");
    EXPECT_EQ(rights.GetCellText(2, RowOfKey(rights, QStringLiteral("MPO003"))), "<2> Lesen");
    EXPECT_FALSE(Button(dialog, IDC_PWGROUP_NEW).isEnabled());
    EXPECT_FALSE(Button(dialog, IDC_PWGROUP_DELETE).isEnabled());
    ChooseForAll(rights, 1000); // "alle Vollzugriff"
    EXPECT_FALSE(Button(dialog, IDOK).isEnabled());
    dialog.EndDialog(IDCANCEL);
  });
  frame.RunCommand(32782);
  EXPECT_EQ(Scalar("SELECT SUBSTRING(field1, 7, 1) FROM passgrp WHERE name = 'Lager'"), "2"); // MPG001, position 6
}

// Times the bookings window of a synthetic company (PERSONS persons with a
// month of bookings, today the month's last day) in a real main frame:
// loading another day, another person, and storing a booking with its
// recalculation. Prints the percentiles, the SQL statements per action and
// the ratio to a floor that reads the day's bookings and its day row with
// one statement each. Then the absences: the year's list of every person
// with ten absences each, and a group entry for every person (the rows and
// their journal, without the recalculation). Then a lost-data file of
// 100,000 lines read twice: the second reading must insert nothing. Last
// the abnormalities list of every person over the month beside the
// exception list it is built on.
//
//   qv_bookings_bench SOCKET [PERSONS [ROUNDS]]
#include "BenchDatabase.h"
#include "SyntheticCompany.h"
#include "bookings/AbsenceStore.h"
#include "bookings/LostData.h"
#include "bookings/gui/AbsenceDlg.h"
#include "bookings/gui/BookingWindows.h"
#include "bookings/gui/BookingsPane.h"
#include "bookings/gui/FailureListDlg.h"
#include "calc/TimeCalc.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/format/DateUtil.h"
#include "common/gui/FilterDlg.h"
#include "common/gui/TimeEdit.h"
#include "common/gui/VirtualKey.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "app/MainFrame.h"
#include "app/ShellPanes.h"

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
const QString kFirst = QStringLiteral("20240301");
const QString kLast = QStringLiteral("20240331");

struct Samples {
  std::vector<double> ms;
  quint64 statements = 0;

  double Percentile(double p) const
  {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * sorted.size()))];
  }
};

// Times the action of each round; prepare runs before it, untimed.
Samples Repeat(int rounds, const std::function<void(int)>& action, const std::function<void(int)>& prepare = {})
{
  Samples samples;
  for (int round = 0; round < rounds; ++round) {
    if (prepare)
      prepare(round);
    const quint64 before = theDatabase.StatementCount();
    QElapsedTimer timer;
    timer.start();
    action(round);
    samples.ms.push_back(timer.nsecsElapsed() / 1e6);
    samples.statements += theDatabase.StatementCount() - before;
  }
  return samples;
}

// The least a window needs: the day's bookings and its day row, one SELECT each.
void FloorLoad(const QString& person, const QString& day)
{
  CDbTable rows;
  rows.Query("select * from bk" + day.left(6) + " where persid='" + person + "' and date='" + day + "' order by time",
             false);
  rows.Query("select * from ct" + day.left(6) + " where cardnr=" + person + " and datum='" + day + "'", false);
}

QString DayOf(int round) { return QStringLiteral("202403%1").arg(4 + round % 25, 2, 10, QLatin1Char('0')); }

// Ten absences of each person in the year, one INSERT per thousand rows.
void WriteYearOfAbsences(int persons)
{
  QStringList rows;
  const auto flush = [&rows] {
    if (!rows.isEmpty())
      theDatabase.Execute("INSERT INTO absent (persid, abscode, fromdate, todate, `time`) VALUES " + rows.join(','));
    rows.clear();
  };
  for (int person = 1; person <= persons; ++person)
    for (int month = 1; month <= 10; ++month) {
      rows << QStringLiteral("('%1',20,'2024%2%3','2024%2%4',0)")
                  .arg(person)
                  .arg(month, 2, 10, QLatin1Char('0'))
                  .arg(1 + person % 20, 2, 10, QLatin1Char('0'))
                  .arg(2 + person % 20, 2, 10, QLatin1Char('0'));
      if (rows.size() >= 1000)
        flush();
    }
  flush();
}

void BenchAbsences(QWidget& frame, int persons)
{
  CAbsenceStore store;
  store.PrepareTables();
  theDatabase.Execute("DELETE FROM absent");
  WriteYearOfAbsences(persons);
  CAbsenceDlg dialog(&frame);
  dialog.show();
  auto* names = static_cast<QComboBox*>(dialog.GetDlgItem(IDC_ABS_FILTER_NAME));
  names->setCurrentIndex(0);
  const Samples list = Repeat(5, [&](int) { dialog.FillList(); });
  std::printf("year's list of %zu absences      p50 %7.2f ms  max %7.2f ms  %6.1f statements (aim: under 1 s)\n",
              dialog.ListedRecords().size(), list.Percentile(0.5), list.Percentile(1.0), double(list.statements) / 5);
  const Samples group = Repeat(1, [&](int) {
    for (int person = 1; person <= persons; ++person)
      store.Insert({QString::number(person), 21, "20241201", "20241203", 0});
  });
  std::printf("group entry for %d persons       %7.2f ms  %6.1f statements (aim: under 2 s)\n", persons,
              group.Percentile(1.0), double(group.statements));
}

// Every person's card read from a terminal's file: late bookings of every
// day of the month, each line a booking of its own.
void BenchLostData(int persons)
{
  constexpr int kLines = 100000;
  theDatabase.Execute("UPDATE persstam SET cardnr = filenr + 100000");
  QTemporaryDir folder;
  const QString path = folder.filePath("lost.txt");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return;
  for (int line = 0; line < kLines; ++line) {
    const int rest = line / persons;
    const int minute = 1320 + (rest / 31) % 120;
    file.write(QString::asprintf("01202403%02d %02d%02d000%d;%d;\r\n", rest % 31 + 1, minute / 60, minute % 60,
                                 100001 + line % persons, 1 + line % 3)
                   .toLatin1());
  }
  file.close();
  for (const char* reading : {"first", "second"}) {
    QElapsedTimer timer;
    timer.start();
    const LostDataResult result = ReadLostData(path, kFirst, kLast);
    std::printf("lost data, %d lines, %s reading  %7.2f s  %d inserted (aim: under 10 s; the second inserts none)\n",
                kLines, reading, timer.nsecsElapsed() / 1e9, result.inserted);
  }
}

// Every person calculated over the month; then the exception list alone and
// the dialog's refresh, which builds the same list and fills its grid.
void BenchFailureList(QWidget& frame, int persons)
{
  {
    CTimeCalc calc;
    for (int person = 51; person <= persons; ++person)
      calc.Calc(kFirst, kLast, QString::number(person));
  }
  GroupPersonNode* head = nullptr;
  GroupPersonNode* tail = nullptr;
  for (int person = 1; person <= persons; ++person)
    tail = AppendPerson(head, tail, QString::number(person), QStringLiteral("Person %1").arg(person));
  CSaldoDoc alone;
  const Samples list = Repeat(3, [&](int) { alone.BuildExceptionList(head, kFirst, kLast, 2, 1, 1, 1, 1, 1); });
  FreePersonList(head);

  // The user chooses every person of the month in the filter, then refreshes.
  Samples refresh;
  const ModalHandler outer = SetModalHook([&](QDialog& shown) {
    if (auto* filter = dynamic_cast<CFilterDlg*>(&shown)) {
      static_cast<QAbstractButton*>(filter->GetDlgItem(IDC_FILTER_PERSON_ALL))->click();
      static_cast<QLineEdit*>(filter->GetDlgItem(IDC_FILTER_FROM))->setText(DateToDisplay(kFirst));
      static_cast<QLineEdit*>(filter->GetDlgItem(IDC_FILTER_TO))->setText(DateToDisplay(kLast));
      static_cast<QAbstractButton*>(filter->GetDlgItem(IDOK))->click();
      return int(IDOK);
    }
    auto& dialog = static_cast<CFailureListDlg&>(shown);
    static_cast<QAbstractButton*>(dialog.GetDlgItem(IDC_FAILURE_PERSONS))->click();
    refresh = Repeat(3, [&](int) { dialog.BuildList(); });
    return int(IDCANCEL);
  });
  CFailureListDlg(&frame).DoModal();
  SetModalHook(outer);
  const double added = refresh.Percentile(0.5) - list.Percentile(0.5);
  std::printf("exception list, %d persons         p50 %7.2f ms  %6.1f statements\n", persons, list.Percentile(0.5),
              double(list.statements) / 3);
  std::printf("abnormalities list's refresh        p50 %7.2f ms  %6.1f statements  dialog adds %.2f ms (aim: under 1 s)\n",
              refresh.Percentile(0.5), double(refresh.statements) / 3, added);
}

void Print(const char* what, const Samples& samples, const Samples& floor, int rounds)
{
  std::printf("%-34s p50 %7.2f ms  p95 %7.2f ms  max %7.2f ms  %6.1f statements  / floor p50 %.1f\n", what,
              samples.Percentile(0.5), samples.Percentile(0.95), samples.Percentile(1.0),
              double(samples.statements) / rounds, samples.Percentile(0.5) / floor.Percentile(0.5));
}
} // namespace

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: qv_bookings_bench SOCKET [PERSONS [ROUNDS]]\n");
    return 2;
  }
  const int persons = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 200;
  QTemporaryDir config;
  qputenv("QUORVALIS_CONFIG_DIR", config.path().toLocal8Bit());
  SetUnattended(true);
  if (!OpenFreshDatabase(argv[1], "qv_bookings_bench"))
    return 1;
  WriteSyntheticCompany(persons, kFirst, kLast);
  CDbTable table;
  for (const char* name : {"Passgrp", "GroupDef", "Cntnames", "Cost", "Projects", "ChangeLog", "CalcBDE"})
    OpenOrCreateTable(table, QString::fromLatin1(name));
  theDatabase.Execute("UPDATE persstam SET Disabled = 'F'");
  SetClockOverride([] { return QDateTime(StoredToQDate(kLast), QTime(18, 0)); });
  g_bServiceAccount = true;
  {
    CTimeCalc calc;
    for (int person = 1; person <= std::min(persons, 50); ++person)
      calc.Calc(kFirst, kLast, QString::number(person));
  }

  RegisterShellPanes();
  RegisterBookingWindows();
  CMainFrame frame;
  frame.OnCreate();
  frame.RefillPersonList();
  frame.show();
  frame.SelectPerson("1");
  frame.SetCurrentDay(kLast);
  frame.RunCommand(32798);
  auto* pane = frame.findChild<CBookingsPane*>();
  if (!pane) {
    std::fprintf(stderr, "the bookings window did not open\n");
    return 1;
  }

  const Samples floor = Repeat(rounds, [](int round) { FloorLoad("1", DayOf(round)); });
  const Samples day = Repeat(rounds, [&](int round) {
    frame.SetCurrentDay(DayOf(round));
    pane->LoadPersonDay();
  });
  const Samples person = Repeat(rounds, [&](int round) {
    frame.SelectPerson(QString::number(1 + round % std::min(persons, 50)));
    pane->LoadPersonDay();
  });
  frame.SelectPerson("1");
  // A new booking in the evening of a day of the month, the window open on it.
  const Samples store = Repeat(
      rounds, [&](int) { pane->StoreBookings(); },
      [&](int round) {
        frame.SetCurrentDay(DayOf(round));
        pane->LoadPersonDay();
        NotifyRecord insert;
        insert.idFrom = IDC_BK_TIME;
        insert.code = VK_INSERT;
        pane->OnNotify(NM_TIMEEDIT_KEY, insert);
        static_cast<CTimeEdit*>(pane->GetDlgItem(IDC_BK_TIME))->SetMinutes(1200 + round % 200);
      });

  std::printf("%d persons, %d rounds each\n", persons, rounds);
  Print("floor (bookings + day row)", floor, floor, rounds);
  Print("another day", day, floor, rounds);
  Print("another person", person, floor, rounds);
  Print("store with recalculation", store, floor, rounds);
  BenchAbsences(frame, persons);
  BenchLostData(persons);
  BenchFailureList(frame, persons);
  theDatabase.Execute("DROP DATABASE qv_bookings_bench");
  return 0;
}

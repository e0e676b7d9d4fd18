// Times the personnel sheet on a synthetic staff of a running private
// server: opening the sheet, previous, next, choosing a name, a save and a
// search, then opening the filter groups (a group of every tenth person)
// and the deputy rules (every person, a deputy for every tenth), each with
// the statements it sent. Fails when a step is slower than its limit
// (opening a window 1 s, a search 300 ms, the others 100 ms).
//
//   qv_personnel_bench SOCKET [PERSONS]
#include "BenchDatabase.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "common/data/PersonSelector.h"
#include "personnel/gui/FilterGroupDlg.h"
#include "personnel/FilterGroups.h"
#include "personnel/gui/PersPage1.h"
#include "personnel/gui/PersSheet.h"
#include "personnel/gui/StandInDlg.h"
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
// Writes the staff in INSERTs of at most 500 rows: 1200 persons take three statements, for 1 to
// 500, 501 to 1000 and 1001 to 1200.
void WriteStaff(int persons)
{
  CDbTable table;
  for (const char* name : {"PersStam", "Departm", "Deps", "Cost", "FltGrp", "CompGrp", "TermGroup", "MsgParam",
                           "GeneralOptions"})
    OpenOrCreateTable(table, QString::fromLatin1(name));
  MustExecute("INSERT INTO Departm (code, name) VALUES (1, 'Gleitzeit'), (2, 'Schicht')");
  MustExecute("INSERT INTO Deps (code, name) VALUES (1, 'Einkauf'), (2, 'Verkauf')");
  for (int first = 1; first <= persons; first += 500) {
    QStringList rows;
    // Person 7 becomes 'Person 00007' with card number '7' and access card '100007'. The steps in
    // main look persons up by this padded name and this access card, so both forms must stay the
    // same there.
    for (int person = first; person < first + 500 && person <= persons; ++person)
      rows << QStringLiteral("(%1, 'Person %2', '%1', '%3', '20240101', 1, 2, 'F')")
                  .arg(person).arg(person, 5, 10, QLatin1Char('0')).arg(100000 + person);
    MustExecute("INSERT INTO PersStam (filenr, name, cardnr, accesscard, startcyc, time1, dptmt, disabled) VALUES "
        + rows.join(','));
  }
}

// A group of every tenth person and a deputy for every tenth person.
void WriteGroupsAndDeputies(int persons)
{
  QStringList members;
  QStringList deputies;
  // Person 10 is paired with 9, person 20 with 19, and so on. Below ten persons both lists stay
  // empty.
  for (int person = 10; person <= persons; person += 10) {
    members << QString::number(person);
    deputies << QStringLiteral("('%1', '%2')").arg(person).arg(person - 1);
  }
  CDbTable table;
  OpenOrCreateTable(table, QStringLiteral("StandIn"));
  if (StoreFilterGroup({1, QStringLiteral("Jeder Zehnte"), QStringLiteral("Zehn")}, members, true).status
      != GroupStoreStatus::Stored) {
    std::fprintf(stderr, "the filter group was not stored\n");
    std::exit(1);
  }
  // An INSERT without rows is not valid SQL, so it is left out when there are no pairs.
  if (!deputies.isEmpty())
    MustExecute("INSERT INTO StandIn (persid, person) VALUES " + deputies.join(','));
}

// The main window's person selector: every person.
class BenchSelector : public IPersonSelector {
public:
  explicit BenchSelector(int persons)
  {
    // The same padding to five digits as in WriteStaff, so that the selector and the PersStam
    // table agree on the names.
    for (int person = 1; person <= persons; ++person)
      m_entries.push_back({QString::number(person), QStringLiteral("Person %1").arg(person, 5, 10, QLatin1Char('0'))});
  }
  std::vector<PersonEntry> PersonEntries() const override { return m_entries; }
  int CurrentPersonIndex() const override { return 0; }
  bool IsScopeGroupLimited() const override { return false; }

private:
  std::vector<PersonEntry> m_entries;
};

// One timed action; main counts it as slow when it takes longer than limitMs.
struct Step {
  const char* name;
  double limitMs;
  std::function<void()> action;
};
} // namespace

int main(int argc, char** argv)
{
  // Must be set before the application object is made. A platform already set in the environment
  // is kept, so the windows can also be watched on a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir config;  // the cipher's key of this run
  qputenv("QUORVALIS_CONFIG_DIR", config.path().toLocal8Bit());
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: qv_personnel_bench SOCKET [PERSONS]\n");
    return 2;
  }
  const int persons = argc > 2 ? std::atoi(argv[2]) : 5000;
  if (!OpenFreshDatabase(argv[1], "qv_personnel_bench"))
    return 1;
  WriteStaff(persons);
  WriteGroupsAndDeputies(persons);
  g_bServiceAccount = true;  // full access without rights tables
  BenchSelector selector(persons);
  // The selector is a local of main, so it is withdrawn again before main ends.
  SetThePersonSelector(&selector);

  // The windows are held outside the steps so that they stay open from one step to the next, while
  // their construction counts in the step that opens them.
  std::unique_ptr<CPersSheet> sheet;
  std::unique_ptr<CFilterGroupDlg> groups;
  std::unique_ptr<CStandInDlg> deputies;
  // Looks the page up at each call, because the sheet does not exist until the first step has run.
  // The casts here and in the next two lambdas are unchecked: page 0 and the control ids must have
  // these types.
  const auto page = [&sheet]() -> CPersPage1& { return static_cast<CPersPage1&>(*sheet->Page(0)); };
  const auto click = [](CAppDialog& dialog, int id) { static_cast<QAbstractButton*>(dialog.GetDlgItem(id))->click(); };
  const auto shown = [&page] { return static_cast<QLineEdit*>(page().GetDlgItem(IDC_PERS1_FILENR))->text(); };
  const int middle = persons / 2;
  // The order matters: the first step makes the sheet, and the later steps as well as shown()
  // after each step use it.
  const Step steps[] = {
    {"open the sheet", 1000, [&sheet] { sheet = std::make_unique<CPersSheet>(); sheet->show(); }},
    {"next person", 100, [&] { click(page(), IDC_PERS1_NEXT); }},
    {"previous person", 100, [&] { click(page(), IDC_PERS1_PREVIOUS); }},
    {"choose a name", 100, [&] {
       auto* names = static_cast<QComboBox*>(page().GetDlgItem(IDC_PERS1_NAME));
       // With 5000 persons this looks for 'Person 02500'.
       const int index = names->findText(QStringLiteral("Person %1").arg(middle, 5, 10, QLatin1Char('0')));
       names->setCurrentIndex(index);
       // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the signal
       // is sent by hand to start what a real choice would.
       emit names->activated(index);
     }},
    {"save a change", 100, [&] {
       static_cast<QLineEdit*>(page().GetDlgItem(IDC_PERS1_EMAIL))->setText(QStringLiteral("p@example.org"));
       click(*sheet, IDOK);
     }},
    {"search a card", 300, [&] {
       click(page(), IDC_PERS1_SEARCH);
       // Access card 100007 belongs to person 7, so the search has a match only with at least
       // seven persons. The sheet's OK button, which saves in the step before, is pressed here
       // after the page's search button.
       static_cast<QLineEdit*>(page().GetDlgItem(IDC_PERS1_ACCESSCARD))->setText(QString::number(100000 + 7));
       click(*sheet, IDOK);
     }},
    {"filter groups", 1000, [&groups] { groups = std::make_unique<CFilterGroupDlg>(); groups->show(); }},
    {"deputy rules", 1000, [&deputies] { deputies = std::make_unique<CStandInDlg>(); deputies->show(); }},
  };
  bool slow = false;
  std::printf("%d persons\n", persons);
  for (const Step& step : steps) {
    const quint64 before = theDatabase.StatementCount();
    QElapsedTimer clock;
    clock.start();
    step.action();
    // Taken before the line is built, so reading the shown number and printing are not timed.
    const double ms = clock.nsecsElapsed() / 1e6;
    const bool over = ms > step.limitMs;
    // A slow step does not end the run; the remaining steps are still measured and the exit code
    // tells at the end.
    slow = slow || over;
    std::printf("%-16s %8.1f ms (limit %4.0f) %4llu statements, shows %s%s\n", step.name, ms, step.limitMs,
                static_cast<unsigned long long>(theDatabase.StatementCount() - before), qPrintable(shown()),
                over ? "  SLOW" : "");
  }
  // The windows go first, while the selector and the database they were opened with still exist.
  sheet.reset();
  groups.reset();
  deputies.reset();
  SetThePersonSelector(nullptr);
  MustExecute("DROP DATABASE qv_personnel_bench");
  return slow ? 3 : 0;
}

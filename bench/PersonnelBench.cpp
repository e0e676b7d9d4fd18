// Times the personnel sheet on a synthetic staff of a running private
// server: opening the sheet, previous, next, choosing a name, a save and a
// search, each with the statements it sent. Fails when a step is slower
// than its limit (opening 1 s, a search 300 ms, the others 100 ms).
//
//   qv_personnel_bench SOCKET [PERSONS]
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/Globals.h"
#include "common/data/TableColumns.h"
#include "personnel/PersPage1.h"
#include "personnel/PersSheet.h"
#include "platform/MessageBox.h"
#include "platform/PrivateServer.h"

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
void Run(const QString& sql)
{
  DbError error;
  if (!theDatabase.Execute(sql, &error)) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(error.message));
    std::exit(1);
  }
}

void WriteStaff(int persons)
{
  CDbTable table;
  for (const char* name : {"PersStam", "Departm", "Deps", "Cost", "FltGrp", "CompGrp", "TermGroup", "MsgParam",
                           "GeneralOptions"})
    OpenOrCreateTable(table, QString::fromLatin1(name));
  Run("INSERT INTO Departm (code, name) VALUES (1, 'Gleitzeit'), (2, 'Schicht')");
  Run("INSERT INTO Deps (code, name) VALUES (1, 'Einkauf'), (2, 'Verkauf')");
  for (int first = 1; first <= persons; first += 500) {
    QStringList rows;
    for (int person = first; person < first + 500 && person <= persons; ++person)
      rows << QStringLiteral("(%1, 'Person %2', '%1', '%3', '20240101', 1, 2, 'F')")
                  .arg(person).arg(person, 5, 10, QLatin1Char('0')).arg(100000 + person);
    Run("INSERT INTO PersStam (filenr, name, cardnr, accesscard, startcyc, time1, dptmt, disabled) VALUES "
        + rows.join(','));
  }
}

struct Step {
  const char* name;
  double limitMs;
  std::function<void()> action;
};
} // namespace

int main(int argc, char** argv)
{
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
  QString error;
  if (!theDatabase.Open(PrivateServerConnectionString(QString::fromLocal8Bit(argv[1]), QString()), &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  Run("DROP DATABASE IF EXISTS qv_personnel_bench");
  Run("CREATE DATABASE qv_personnel_bench");
  Run("USE qv_personnel_bench");
  WriteStaff(persons);
  g_bServiceAccount = true;  // full access without rights tables

  std::unique_ptr<CPersSheet> sheet;
  const auto page = [&sheet]() -> CPersPage1& { return static_cast<CPersPage1&>(*sheet->Page(0)); };
  const auto click = [](CAppDialog& dialog, int id) { static_cast<QAbstractButton*>(dialog.GetDlgItem(id))->click(); };
  const auto shown = [&page] { return static_cast<QLineEdit*>(page().GetDlgItem(IDC_PERS1_FILENR))->text(); };
  const int middle = persons / 2;
  const Step steps[] = {
    {"open the sheet", 1000, [&sheet] { sheet = std::make_unique<CPersSheet>(); sheet->show(); }},
    {"next person", 100, [&] { click(page(), IDC_PERS1_NEXT); }},
    {"previous person", 100, [&] { click(page(), IDC_PERS1_PREVIOUS); }},
    {"choose a name", 100, [&] {
       auto* names = static_cast<QComboBox*>(page().GetDlgItem(IDC_PERS1_NAME));
       const int index = names->findText(QStringLiteral("Person %1").arg(middle, 5, 10, QLatin1Char('0')));
       names->setCurrentIndex(index);
       emit names->activated(index);
     }},
    {"save a change", 100, [&] {
       static_cast<QLineEdit*>(page().GetDlgItem(IDC_PERS1_EMAIL))->setText(QStringLiteral("p@example.org"));
       click(*sheet, IDOK);
     }},
    {"search a card", 300, [&] {
       click(page(), IDC_PERS1_SEARCH);
       static_cast<QLineEdit*>(page().GetDlgItem(IDC_PERS1_ACCESSCARD))->setText(QString::number(100000 + 7));
       click(*sheet, IDOK);
     }},
  };
  bool slow = false;
  std::printf("%d persons\n", persons);
  for (const Step& step : steps) {
    const quint64 before = theDatabase.StatementCount();
    QElapsedTimer clock;
    clock.start();
    step.action();
    const double ms = clock.nsecsElapsed() / 1e6;
    const bool over = ms > step.limitMs;
    slow = slow || over;
    std::printf("%-16s %8.1f ms (limit %4.0f) %4llu statements, shows %s%s\n", step.name, ms, step.limitMs,
                static_cast<unsigned long long>(theDatabase.StatementCount() - before), qPrintable(shown()),
                over ? "  SLOW" : "");
  }
  sheet.reset();
  Run("DROP DATABASE qv_personnel_bench");
  return slow ? 3 : 0;
}

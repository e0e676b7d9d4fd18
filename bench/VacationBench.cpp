// Times the vacation card rebuild of one year for a synthetic staff of a
// running private server: every person has a planned or taken vacation day
// in each month of the year, and the run reads each month table once.
// Fails when the year's rebuild takes longer than 10 s.
//
//   qv_vacation_bench SOCKET [PERSONS]
#include "BenchDatabase.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/data/VacationRuleHolder.h"
#include "personnel/VacationCard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kYear = 2024;
constexpr qint64 kLimitMs = 10000;

// Persons in batches of 500 rows per statement.
template <class Row>
void InsertRows(const QString& head, int persons, Row row)
{
  // 1200 persons give the batches 1 to 500, 501 to 1000 and 1001 to 1200; with no persons, no
  // statement is sent. The head has to end in VALUES, as the rows are appended directly.
  for (int first = 1; first <= persons; first += 500) {
    QStringList rows;
    for (int person = first; person < first + 500 && person <= persons; ++person)
      rows << row(person);
    MustExecute(head + rows.join(u','));
  }
}

// Writes the staff, their department and one day row per person and month, which makes twelve day
// rows per person.
void WriteStaff(int persons)
{
  CDbTable table;
  for (const char* name : {"PersStam", "Deps", "Vacation", "GeneralOptions"})
    OpenOrCreateTable(table, QString::fromLatin1(name));
  CVacationRuleHolder rule;
  rule.BaseDays = 30;
  rule.SaveHolidayDef();
  // The code 1 is the department that all the persons below refer to in dptmt.
  MustExecute("INSERT INTO Deps (code, name, holidayto, holidaymin) VALUES (1, 'Einkauf', '20000331', 0)");
  // The number fills both places marked %1, and hct cycles through 0, 1 and 2.
  InsertRows("INSERT INTO PersStam (filenr, name, startcyc, birthday, entry, dptmt, hct) VALUES ", persons,
             [](int person) {
               return QStringLiteral("(%1, 'Person %1', '20200101', '19800615', '20190301', 1, '%2')")
                 .arg(person)
                 .arg(person % 3);
             });
  for (int month = 1; month <= 12; ++month) {
    const QString yearMonth = QString::asprintf("%04d%02d", kYear, month);
    OpenOrCreateTable(table, QStringLiteral("ct") + yearMonth);
    InsertRows(QStringLiteral("INSERT INTO ct%1 (cardnr, datum, hard5, hard17) VALUES ").arg(yearMonth), persons,
               [&](int person) {
                 // Odd numbers get the mark P and even ones 1, so the staff is split evenly
                 // between the two kinds of vacation day.
                 const char* mark = person % 2 ? "P" : "1";
                 // The day is the remainder by 28 plus 1, so it stays within 1 to 28 and exists in
                 // February too: person 27 gets the 28th, person 28 the 1st.
                 return QStringLiteral("('%1', '%2%3', '%4', '480')")
                   .arg(person)
                   .arg(yearMonth)
                   .arg(person % 28 + 1, 2, 10, QLatin1Char('0'))
                   .arg(QLatin1String(mark));
               });
  }
}
} // namespace

int main(int argc, char** argv)
{
  QTemporaryDir config;
  // Set before the database is opened and the rule saved, so that the run works with an empty
  // configuration directory of its own.
  qputenv("QUORVALIS_CONFIG_DIR", config.path().toLocal8Bit());
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: qv_vacation_bench SOCKET [PERSONS]\n");
    return 2;
  }
  const int persons = argc > 2 ? std::atoi(argv[2]) : 1000;
  if (!OpenFreshDatabase(argv[1], "qv_vacation_bench"))
    return 1;
  WriteStaff(persons);
  std::vector<VacationRebuildPerson> staff;
  for (int person = 1; person <= persons; ++person)
    staff.push_back({QString::number(person), QString()});

  // Started once the staff is written and the list built, so the limit applies to the rebuild
  // alone.
  QElapsedTimer timer;
  timer.start();
  // The same year as first and last limits the rebuild to one year.
  const VacationRebuildResult result = RebuildVacationCard(staff, QString::number(kYear), QString::number(kYear));
  const qint64 elapsed = timer.elapsed();
  std::printf("rebuild of %d persons, year %d: %lld ms, %d years written\n", persons, kYear,
              static_cast<long long>(elapsed), result.yearsWritten);
  // Checked before the time, because a rebuild that broke off early could otherwise pass as a fast
  // one.
  if (result.failed) {
    std::fprintf(stderr, "the rebuild failed: %s\n", qPrintable(result.error.message));
    return 1;
  }
  // Exactly 10000 ms still passes.
  if (elapsed > kLimitMs) {
    std::fprintf(stderr, "slower than %lld ms\n", static_cast<long long>(kLimitMs));
    return 1;
  }
  return 0;
}

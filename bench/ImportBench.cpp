// Times the person import of a file of PERSONS persons (default 10000),
// each with a log-in and a password, into a fresh database of a running
// private server, and prints the persons per second and the statements
// per person. Fails (exit 3) when the import takes 10 s or more.
//
//   qv_import_bench SOCKET [PERSONS]
#include "BenchDatabase.h"
#include "common/data/Database.h"
#include "common/format/DateUtil.h"
#include "statistics/PersonImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr qint64 kLimitMs = 10000;

// Number, name, first name, log-in, password.
bool WriteFile(const QString& path, int persons)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  for (int person = 1; person <= persons; ++person)
    file.write(QStringLiteral("%1;Person %1;Vorname;user%1;pw%1\n").arg(person).toLatin1());
  return true;
}
} // namespace

int main(int argc, char** argv)
{
  QTemporaryDir config; // the cipher's key of this run
  qputenv("QUORVALIS_CONFIG_DIR", config.path().toLocal8Bit());
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: qv_import_bench SOCKET [PERSONS]\n");
    return 2;
  }
  const int persons = argc > 2 ? std::atoi(argv[2]) : 10000;
  if (!OpenFreshDatabase(argv[1], "qv_import_bench"))
    return 1;
  QTemporaryDir folder;
  ImportRequest request;
  request.path = folder.filePath("import.csv");
  if (!WriteFile(request.path, persons)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(request.path));
    return 1;
  }
  request.separator = ";";
  request.columnAssignments = {IMPORT_PERSNR, IMPORT_NAME, IMPORT_FIRSTNAME, IMPORT_LOGIN, IMPORT_PASSWORD};
  request.today = GetToday();

  const quint64 before = theDatabase.StatementCount();
  QElapsedTimer timer;
  timer.start();
  const ImportResult result = ImportPersons(request);
  const qint64 elapsed = timer.elapsed();
  if (result.status != ImportResult::Imported || result.personsCreated != persons || result.usersCreated != persons) {
    std::fprintf(stderr, "%s\n", qPrintable(ImportResultText(result, request.path)));
    return 1;
  }
  const double statements = double(theDatabase.StatementCount() - before) / persons;
  std::printf("import of %d persons with log-ins: %lld ms (%.0f persons/s, %.1f statements per person; aim under %lld ms)\n",
              persons, static_cast<long long>(elapsed), persons * 1000.0 / std::max<qint64>(elapsed, 1), statements,
              static_cast<long long>(kLimitMs));
  return elapsed < kLimitMs ? 0 : 3;
}

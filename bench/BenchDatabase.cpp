/*
 * Gives a benchmark an empty database over the shared connection theDatabase; setup reports
 * failure by returning false, while a later failed statement ends the process.
 */
#include "BenchDatabase.h"

#include "common/data/Database.h"
#include "platform/PrivateServer.h"

#include <cstdio>
#include <cstdlib>

bool FreshDatabase(const QString& name)
{
  // The drop comes first so that CREATE meets no database left by an earlier run; the first
  // failure skips the rest.
  for (const QString& sql : {"DROP DATABASE IF EXISTS " + name, "CREATE DATABASE " + name, "USE " + name}) {
    DbError error;
    if (!theDatabase.Execute(sql, &error)) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(error.message));
      return false;
    }
  }
  return true;
}

bool OpenFreshDatabase(const char* socket, const QString& name)
{
  QString error;
  if (!theDatabase.Open(PrivateServerConnectionString(QString::fromLocal8Bit(socket), QString()), &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return false;
  }
  return FreshDatabase(name);
}

void BenchFailed(const QString& what)
{
  std::fprintf(stderr, "%s\n", qPrintable(what));
  // Exits without unwinding the stack, so destructors of callers' locals do not run.
  std::exit(1);
}

void MustExecute(const QString& sql)
{
  DbError error;
  if (!theDatabase.Execute(sql, &error))
    BenchFailed(sql + ": " + error.message);
}

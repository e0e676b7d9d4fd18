// Writes a booking file the way another system does, in a process of its own:
//   qv_booking_writer_child FILE FIRST REST
// Writes FIRST, says "written" on stdout and keeps the file open; after a
// line on stdin it adds REST and ends.
//   qv_booking_writer_child --append FILE PERSON COUNT MS
// Adds COUNT lines of PERSON (BookingFileLine), one every MS milliseconds,
// each by opening the file, adding the line and closing it, as most writers do.
#include "BookingFileLines.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

namespace {
int AppendLines(const QString& path, const QString& person, int count, int pauseMs)
{
  for (int i = 0; i < count; ++i) {
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(BookingFileLine(person, i)) < 0 || !file.flush())
      return 4;
    file.close();
    QThread::msleep(static_cast<unsigned long>(pauseMs));
  }
  return 0;
}

int WriteWithPause(const QString& path, const QString& first, const QString& rest)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return 3;
  file.write(first.toUtf8());
  file.flush();
  std::puts("written");
  std::fflush(stdout);
  std::string go;
  std::getline(std::cin, go);
  file.write(rest.toUtf8());
  return file.flush() ? 0 : 4;
}
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 6 && args[1] == QLatin1String("--append"))
    return AppendLines(args[2], args[3], args[4].toInt(), args[5].toInt());
  if (args.size() == 4)
    return WriteWithPause(args[1], args[2], args[3]);
  return 2;
}

// Writes a booking file the way another system does, in a process of its own:
//   qv_booking_writer_child FILE FIRST REST...
// Writes FIRST and keeps the file open; after each line on stdin it adds the
// next REST through the same handle. Says "written" on stdout after each
// write, and ends after the last.
//   qv_booking_writer_child --replace FILE FIRST REST...
// The same, but each write saves the whole text so far as a new file that is
// renamed over FILE, as editors and some exports save.
//   qv_booking_writer_child --append FILE PERSON COUNT MS
// Adds COUNT lines of PERSON (BookingFileLine), one every MS milliseconds,
// each by opening the file, adding the line and closing it, as most writers do.
#include "BookingFileLines.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QThread>
#include <cstdio>
#include <functional>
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

// Each part written by write, the next one after a line on stdin.
int WriteParts(const QStringList& parts, const std::function<bool(const QString&)>& write)
{
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      std::string go;
      std::getline(std::cin, go);
    }
    if (!write(parts[i]))
      return 4;
    std::puts("written");
    std::fflush(stdout);
  }
  return 0;
}

int KeepOpen(const QString& path, const QStringList& parts)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return 3;
  return WriteParts(parts, [&](const QString& part) { return file.write(part.toUtf8()) >= 0 && file.flush(); });
}

int Replace(const QString& path, const QStringList& parts)
{
  QByteArray text;
  return WriteParts(parts, [&](const QString& part) {
    text += part.toUtf8();
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) >= 0 && file.commit();
  });
}
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 6 && args[1] == QLatin1String("--append"))
    return AppendLines(args[2], args[3], args[4].toInt(), args[5].toInt());
  if (args.size() >= 5 && args[1] == QLatin1String("--replace"))
    return Replace(args[2], args.mid(3));
  if (args.size() >= 4)
    return KeepOpen(args[1], args.mid(2));
  return 2;
}

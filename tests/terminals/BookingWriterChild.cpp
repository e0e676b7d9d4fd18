// Writes a booking file the way another system does, in a process of its own:
//   qv_booking_writer_child FILE FIRST REST
// Writes FIRST, says "written" on stdout and keeps the file open; after a
// line on stdin it adds REST and ends.
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4)
    return 2;
  QFile file(args[1]);
  if (!file.open(QIODevice::WriteOnly))
    return 3;
  file.write(args[2].toUtf8());
  file.flush();
  std::puts("written");
  std::fflush(stdout);
  std::string go;
  std::getline(std::cin, go);
  file.write(args[3].toUtf8());
  return file.flush() ? 0 : 4;
}

#pragma once
// What the simulators' developer programs share: printing a line at once and
// reading the records of a file, one a line.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdio>
#include <optional>
#include <vector>

inline void PrintLine(const QString& line)
{
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

// The lines of the file without their line ends, empty ones left out; none
// when it cannot be read.
inline std::optional<std::vector<QByteArray>> ReadRecordLines(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  std::vector<QByteArray> lines;
  while (!file.atEnd()) {
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
      line.chop(1);
    if (!line.isEmpty())
      lines.push_back(line);
  }
  return lines;
}

/*
 * Edits the service manager's process list as plain text lines. Removing or adding a process reads
 * all lines, filters or extends them and writes the whole list back, so lines outside the section
 * concerned stay as they were. Headers are found by their text, and a section reaches from its
 * header to the next one. Nothing is kept between calls except the path.
 */
#include "drivers/ServiceManagerIni.h"

#include "platform/Folders.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
const QLatin1String kHeader("[Process");

// The number of a section header (the one character after "[Process"), -1
// for a line that is no header and for a header without a digit there.
int SectionNumber(const QString& line)
{
  // "[Process3]" gives 3, because the digit stands right behind the header text; "[Process]" and a
  // line that ends there give -1.
  const qsizetype at = line.indexOf(kHeader);
  if (at < 0)
    return -1;
  const qsizetype digit = at + kHeader.size();
  return digit < line.size() && line[digit].isDigit() ? line[digit].digitValue() : -1;
}

bool IsHeader(const QString& line) { return line.contains(kHeader); }

QString WorkingFolder(const QString& commandLine)
{
  const QString program = ProgramOfCommandLine(commandLine);
  // Whichever separator comes last counts, so both slash styles work. Without one both searches
  // give -1, the length becomes 0 and the folder is empty.
  QString folder = program.left(std::max(program.lastIndexOf(QLatin1Char('/')), program.lastIndexOf(QLatin1Char('\\'))) + 1);
  static const QRegularExpression buildFolder(QStringLiteral("(debug|release)[/\\\\]$"),
                                              QRegularExpression::CaseInsensitiveOption);
  // "C:\App\Release\prog.exe" was cut to "C:\App\Release\" and becomes "C:\App\" here.
  return folder.remove(buildFolder);
}
} // namespace

QString ProgramOfCommandLine(const QString& commandLine)
{
  const QString line = commandLine.trimmed();
  // Quotes allow blanks in the path: "\"C:\My App\p.exe\" -x" gives C:\My App\p.exe, while an
  // unquoted line ends at its first blank.
  if (line.startsWith(QLatin1Char('"')))
    return line.mid(1).section(QLatin1Char('"'), 0, 0);
  return line.section(QLatin1Char(' '), 0, 0);
}

QString CServiceManagerIni::GetPath() { return QDir(ConfigFolder()).filePath(QStringLiteral("QVServMan.ini")); }

CServiceManagerIni::CServiceManagerIni(QString path) : m_path(std::move(path)) {}

QByteArray CServiceManagerIni::WriteProcessSection(int process, const QString& commandLine)
{
  // Each line fills its own placeholder before they are joined, so a "%1" inside the command line
  // is not replaced by a later argument.
  const QString section = QStringLiteral("[Process%1]\r\n").arg(process)
                          + QStringLiteral("CommandLine = %1\r\n").arg(commandLine)
                          + QStringLiteral("WorkingDir= %1\r\n").arg(WorkingFolder(commandLine))
                          + QStringLiteral("PauseStart= 1000 \r\n"
                                           "PauseEnd= 1000  \r\n"
                                           "UserInterface = Yes \r\n"
                                           "Restart = Yes \r\n"
                                           "UserName =  \r\n"
                                           "Domain = \r\n"
                                           "Password = \r\n");
  return section.toUtf8();
}

QStringList CServiceManagerIni::ReadLines() const
{
  QFile file(m_path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QStringList lines = DecodeExternalText(file.readAll()).split(QLatin1Char('\n'));
  // A file that ends in a line break leaves an empty last part, which would come back as an extra
  // blank line at each rewrite. split() gives at least one part, so back() is valid for an empty
  // file too.
  if (lines.back().isEmpty())
    lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  return lines;
}

bool CServiceManagerIni::WriteLines(const QStringList& lines) const
{
  QSaveFile file(m_path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  for (const QString& line : lines)
    file.write(line.toUtf8() + "\r\n");
  // The old file is replaced only here; after a failed write commit() returns false and leaves it
  // untouched.
  return file.commit();
}

bool CServiceManagerIni::RemoveProcess(int process)
{
  QStringList kept;
  // Starts false, so lines before the first header are kept.
  bool inSection = false;
  bool othersRemain = false;
  for (const QString& line : ReadLines()) {
    if (IsHeader(line)) {
      inSection = SectionNumber(line) == process;
      othersRemain = othersRemain || !inSection;
    }
    if (!inSection)
      kept << line;
  }
  WriteLines(kept);
  return othersRemain;
}

bool CServiceManagerIni::AddProcess(int process, const QString& commandLine)
{
  // The text ends in CR LF, so the empty part behind it is skipped and no blank line follows the
  // section.
  const QStringList section = QString::fromUtf8(WriteProcessSection(process, commandLine)).split(QStringLiteral("\r\n"),
                                                                                                   Qt::SkipEmptyParts);
  QStringList lines;
  bool added = false;
  for (const QString& line : ReadLines()) {
    // With sections 1 and 3 in the file, process 2 goes in before "[Process3]". A section with the
    // same number is not replaced, so it has to be removed first.
    if (!added && IsHeader(line) && SectionNumber(line) > process) {
      lines << section;
      added = true;
    }
    lines << line;
  }
  if (!added)
    lines << section;
  return WriteLines(lines);
}

std::vector<CServiceProcess> CServiceManagerIni::Processes() const
{
  std::vector<CServiceProcess> processes;
  bool inProcess = false; // lines before the first section, or of one without a number, belong to none
  for (const QString& line : ReadLines()) {
    if (IsHeader(line)) {
      const int number = SectionNumber(line);
      inProcess = number >= 0;
      if (inProcess)
        processes.push_back({number, {}, {}});
      continue;
    }
    if (!inProcess)
      continue;
    const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
    // Everything behind the first '=' is the value, so an argument such as "-x=1" stays whole.
    const QString value = line.section(QLatin1Char('='), 1).trimmed();
    if (key.compare(QLatin1String("CommandLine"), Qt::CaseInsensitive) == 0)
      processes.back().commandLine = value;
    else if (key.compare(QLatin1String("WorkingDir"), Qt::CaseInsensitive) == 0)
      processes.back().workingDir = value;
  }
  return processes;
}

#pragma once
// QVServMan.ini, the list of processes the service manager runs: sections
// "[ProcessN]" of ten lines each, lines ending in CR LF. Process 1 is the
// time-task service. The file is rewritten whole through a temporary file,
// so a reader never sees half of it.

#include <QString>
#include <vector>

// One process of the file: its number, command line and working folder as written.
struct CServiceProcess {
  int number = 0;
  QString commandLine;
  QString workingDir;
};

class CServiceManagerIni {
public:
  // QVServMan.ini in the configuration folder.
  static QString GetPath();
  explicit CServiceManagerIni(QString path = GetPath());

  // Rewrites the file without the process's section; true when a section of
  // another process remains. A missing or unreadable file counts as empty.
  bool RemoveProcess(int process);
  // Rewrites the file with the process's section before the first section of
  // a higher number, else at the end; false when it could not be written.
  bool AddProcess(int process, const QString& commandLine);
  // The ten lines of a section; the working folder is the program's folder,
  // above it when that is a "Debug" or "Release" build folder.
  static QByteArray WriteProcessSection(int process, const QString& commandLine);
  // The sections with a number, in the file's order.
  std::vector<CServiceProcess> Processes() const;

private:
  QStringList ReadLines() const;
  bool WriteLines(const QStringList& lines) const;

  QString m_path;
};

// The program of a command line: the quoted part, else up to the first blank.
QString ProgramOfCommandLine(const QString& commandLine);

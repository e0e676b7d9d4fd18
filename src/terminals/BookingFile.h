#pragma once
// The booking files other systems write: one booking a line, its fields
// separated by ';' (value of the delivering system, personnel number, date
// DD.MM.YY or DD.MM.YYYY, time H:MM, function code, job text, then account
// corrections as column:value). Lines from "[START_INIT]" to "[END_INIT]"
// belong to the delivering system and are passed over.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct CBookingFileLine {
  QString number; // personnel number, or a FileNr
  QString date;   // YYYYMMDD
  int minutes = 0;
  int functionCode = 0;
  QString jobStr;
  std::vector<std::pair<QString, int>> corrections; // column as written, value

  // A line corrects the day account once one of its values is 1 or more.
  bool HasCorrection() const;
};

struct CBookingFile {
  std::vector<CBookingFileLine> lines;
  QStringList skipped; // lines that hold no readable booking, as they stand
};

// UTF-8 when the bytes are valid UTF-8, else Windows-1252.
CBookingFile ParseBookingFile(const QByteArray& bytes);

// The path of an imported file: in the file's folder, its name without
// trailing blanks and its last four characters (a shorter name loses all),
// the day as YYMMDD, the counter, those four characters.
QString ImportedFileName(const QString& path, const QDate& day, int counter);
// The day of a renamed name's six digits YYMMDD; invalid where they name none.
QDate RenamedDay(std::string_view digits);
// The imported files' names of the file of that name as the file system
// holds them, its name split once for a folder of them.
class CImportedFileNames {
public:
  explicit CImportedFileNames(const QString& fileName);
  // The day (YYMMDD, a view into name) and counter of name when it is an
  // imported file's name (its day one of the calendar); none when it is not.
  std::optional<std::pair<std::string_view, int>> DayOf(std::string_view name) const;
  // What the imported files' names begin with.
  const std::string& Start() const { return m_start; }

private:
  std::string m_start;
  std::string m_extension;
};

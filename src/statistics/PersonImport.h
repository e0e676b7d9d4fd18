#pragma once
// The person import without a window: a delimited text file of persons
// becomes PersStam rows and program users (Password rows), all in one
// transaction, and the column definition kept in "settigs.dat".

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

// The 16 assignments a column can have, by number.
enum ImportAssignment : int {
  IMPORT_PERSNR = 0,
  IMPORT_FIRSTNAME = 1,
  IMPORT_NAME = 2,
  IMPORT_TOWN = 7,
  IMPORT_PHONE = 9,
  IMPORT_LOGIN = 12,
  IMPORT_PASSWORD = 13,
  IMPORT_LEAVING = 14,
};
constexpr int kAssignmentCount = 16;

// "Personalnummer" .. "Probezeitende", in the order of their numbers.
QStringList AssignmentNames();
// The number of the assignment of that name, -1 for none.
int FindAssignment(const QString& text);

// The kept definition: one assignment number and one import flag per file
// column, for the first 100 columns.
struct ImportDefinition {
  static constexpr int kColumns = 100;
  std::array<qint32, kColumns> assignment{};
  std::array<bool, kColumns> import{};
};
constexpr int kDefinitionFileSize = 500;
// 100 little-endian 32-bit numbers, then 100 flag bytes.
QByteArray DefinitionBytes(const ImportDefinition& definition);
ImportDefinition DefinitionFromBytes(const QByteArray& bytes);
// Both in the data folder.
QString DefinitionFilePath();
QString DefaultImportPath();
// Writes or reads the 500 bytes; false with a message for the user.
bool SaveDefinitionFile(const QString& path, const ImportDefinition& definition, QString* message);
bool LoadDefinitionFile(const QString& path, ImportDefinition& definition, QString* message);

// The separator as typed: "<TAB>" stands for one tab character.
QString SeparatorFromText(const QString& typed);
// The pieces between the separators, the last running to the line's end.
QStringList SplitImportLine(const QString& line, const QString& separator);
// CR and LF become blanks, trailing blanks go, then enclosing double quotes.
QString CleanImportValue(QString value);
// The file's lines, whole, decoded (UTF-8 when valid, else Windows-1252);
// false when it does not open.
bool ReadImportLines(const QString& path, QStringList& lines);

// The 1-based line numbers that the import names in its message.
struct RefusedLine {
  int line = 0;
  QString reason;
};

struct ImportRequest {
  QString path;
  QString separator;                // as typed
  std::vector<int> columnAssignments; // per file column: the assignment, -1 when not imported
  bool replaceData = false;         // empty the six tables first
  QString today;                    // YYYYMMDD
  // Called after every line with the lines done and the total; false cancels.
  std::function<bool(int done, int total)> progress;
};

struct ImportResult {
  enum Status { Imported, FileNotOpened, NoSeparator, Failed, Cancelled };
  Status status = Imported;
  int personsCreated = 0;
  int usersCreated = 0;
  std::vector<RefusedLine> refused;
  QString error; // the database's reason when it failed
};

// Imports the file in one transaction: a database failure or a cancel
// leaves every table as it was.
ImportResult ImportPersons(const ImportRequest& request);
// What the user is told afterwards.
QString ImportResultText(const ImportResult& result, const QString& path);

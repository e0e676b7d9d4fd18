#include "statistics/PersonImport.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/PasswordDigest.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"
#include "personnel/PersonRecord.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>

namespace {
constexpr const char* kAssignmentTexts[kAssignmentCount] = {
  "Personalnummer", "Vorname", "Name",    "Abteilung", "Kostenstelle", "Firmenbereich", "Mandant", "Wohnort",
  "Strasse",        "Telefon", "Geburtstag", "Eintrittsdatum", "Login", "Passwort", "Austrittsdatum",
  "Probezeitende",
};

// The tables that "Daten ersetzen" empties, in this order.
constexpr const char* kReplacedTables[] = {"PersStam", "CompGrp", "FltGrp", "Deps", "Cost", "Password"};

// What one line gives.
struct LineValues {
  QString persNr;
  QString firstName;
  QString name;
  QString login;
  QString password;
  QString leaving;
};

// The running state of one import, inside its transaction.
class PersonImporter {
public:
  PersonImporter(const ImportRequest& request, ImportResult& result)
      : m_request(request), m_result(result), m_separator(SeparatorFromText(request.separator))
  {
  }

  bool Prepare(QString* error);
  bool Run(const QStringList& lines);

private:
  LineValues Values(const QString& line);
  bool TakeLine(int number, const QString& line);
  bool FindOrAddPerson(const LineValues& values, int* fileNr);
  bool AddUser(int number, const LineValues& values, int fileNr);
  bool Fail(const DbError& error);
  void Refuse(int number, const QString& reason) { m_result.refused.push_back({number, reason}); }

  const ImportRequest& m_request;
  ImportResult& m_result;
  QString m_separator;
  int m_nGenerated = 0; // running number of generated personnel numbers
  int m_nNextFileNr = 0;
  int m_nNameWidth = 0;
  int m_nPersNrWidth = 0;
};

bool PersonImporter::Prepare(QString* error)
{
  // Every table the transaction writes exists before it starts.
  CDbTable table;
  for (const char* name : kReplacedTables) {
    if (!OpenOrCreateTable(table, QString::fromLatin1(name))) {
      *error = QStringLiteral("Die Tabelle %1 kann nicht angelegt werden.").arg(QString::fromLatin1(name));
      return false;
    }
  }
  if (!PrepareFileNrMark(error))
    return false;
  const QHash<QString, int> widths = PersStamWidths();
  m_nNameWidth = widths.value(QStringLiteral("name"));
  m_nPersNrWidth = widths.value(QStringLiteral("persnr"));
  return true;
}

bool PersonImporter::Fail(const DbError& error)
{
  m_result.status = ImportResult::Failed;
  m_result.error = error.message.isEmpty() ? QStringLiteral("Die Datenbank hat die Änderung nicht übernommen.")
                                           : error.message;
  return false;
}

bool PersonImporter::Run(const QStringList& lines)
{
  CDbTransaction transaction;
  DbError error;
  // New numbers lie above every file number ever given (also those about to
  // be emptied) and above every card in use.
  Snapshot cards;
  if (!LockFileNrs(&error)
      || !theDatabase.Query(QStringLiteral("SELECT MAX(CAST(CardNr AS SIGNED)) FROM PersStam"), cards, &error))
    return Fail(error);
  m_nNextFileNr = std::max(NextFileNr(), LeadingInt(cards.rows.at(0).at(0).value_or(QString())) + 1);
  const int firstFileNr = m_nNextFileNr;

  if (m_request.replaceData) {
    // DELETE, not TRUNCATE: a truncate would commit at once.
    for (const char* table : kReplacedTables)
      if (!theDatabase.Execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)), &error))
        return Fail(error);
  }
  for (int index = 0; index < lines.size(); ++index) {
    if (!TakeLine(index + 1, lines[index]))
      return false;
    if (m_request.progress && !m_request.progress(index + 1, int(lines.size()))) {
      m_result.status = ImportResult::Cancelled;
      return false;
    }
  }
  if (m_nNextFileNr > firstFileNr && !KeepFileNrsGiven(m_nNextFileNr - 1, &error))
    return Fail(error);
  if (!transaction.Commit())
    return Fail(DbError{});
  return true;
}

LineValues PersonImporter::Values(const QString& line)
{
  LineValues values;
  const QStringList pieces = SplitImportLine(line, m_separator);
  const int columns = std::min(int(pieces.size()), int(m_request.columnAssignments.size()));
  for (int column = 0; column < columns; ++column) {
    const QString value = CleanImportValue(pieces[column]);
    switch (m_request.columnAssignments[size_t(column)]) {
    case IMPORT_PERSNR:
      values.persNr += value.isEmpty() ? QString::asprintf("P%05d", ++m_nGenerated) : value;
      break;
    case IMPORT_FIRSTNAME: values.firstName += value; break;
    case IMPORT_NAME: values.name = value; break;
    case IMPORT_LOGIN: values.login = value; break;
    case IMPORT_PASSWORD: values.password = value; break;
    case IMPORT_LEAVING: values.leaving = value; break;
    default: break; // read, kept nowhere
    }
  }
  return values;
}

// False only when the database failed.
bool PersonImporter::TakeLine(int number, const QString& line)
{
  LineValues values = Values(line);
  if (!values.leaving.isEmpty()) {
    const QDate leaving = QDate::fromString(values.leaving, QStringLiteral("dd.MM.yyyy"));
    if (values.leaving.size() != 10 || !leaving.isValid()) {
      Refuse(number, QStringLiteral("Austrittsdatum \"%1\" ist kein Datum TT.MM.JJJJ").arg(values.leaving));
      return true;
    }
    if (m_request.today > leaving.toString(QStringLiteral("yyyyMMdd")))
      return true; // has left
  }
  if (values.name.trimmed().isEmpty()) {
    Refuse(number, QStringLiteral("kein Name"));
    return true;
  }
  if (!values.firstName.isEmpty())
    values.name += QLatin1Char(' ') + values.firstName;
  // The columns would cut a longer text, and the name would no longer find its person.
  if (m_nNameWidth > 0 && values.name.size() > m_nNameWidth) {
    Refuse(number, QStringLiteral("Name länger als %1 Zeichen").arg(m_nNameWidth));
    return true;
  }
  if (m_nPersNrWidth > 0 && values.persNr.size() > m_nPersNrWidth) {
    Refuse(number, QStringLiteral("Personalnummer länger als %1 Zeichen").arg(m_nPersNrWidth));
    return true;
  }
  int fileNr = 0;
  if (!FindOrAddPerson(values, &fileNr))
    return false;
  return values.password.isEmpty() || AddUser(number, values, fileNr);
}

// A person of that name (as the database compares names) keeps every field.
bool PersonImporter::FindOrAddPerson(const LineValues& values, int* fileNr)
{
  DbError error;
  Snapshot found;
  if (!theDatabase.Query(QStringLiteral("SELECT FileNr FROM PersStam WHERE Name=? ORDER BY rec_num LIMIT 1"),
                         {values.name}, found, &error))
    return Fail(error);
  if (!found.rows.empty()) {
    *fileNr = LeadingInt(found.rows[0][0].value_or(QString()));
    return true;
  }
  *fileNr = m_nNextFileNr++;
  const QString number = QString::number(*fileNr);
  if (!theDatabase.Execute(QStringLiteral("INSERT INTO PersStam (`Name`, `PersNr`, `StartCyc`, `Time1`, `CardNr`, "
                                          "`FileNr`, `Disabled`) VALUES (?, ?, ?, '1', ?, ?, 'F')"),
                           {values.name, values.persNr, m_request.today, number, *fileNr}, &error))
    return Fail(error);
  ++m_result.personsCreated;
  return true;
}

bool PersonImporter::AddUser(int number, const LineValues& values, int fileNr)
{
  const QString login = values.login.isEmpty() ? values.persNr : values.login;
  if (login.trimmed().isEmpty()) {
    Refuse(number, QStringLiteral("kein Login, Benutzer nicht angelegt"));
    return true;
  }
  DbError error;
  Snapshot found;
  if (!theDatabase.Query(QStringLiteral("SELECT COUNT(*) FROM Password WHERE `User`=?"), {login}, found, &error))
    return Fail(error);
  if (LeadingInt(found.rows.at(0).at(0).value_or(QString())) > 0)
    return true;
  const QString digest = HashPassword(values.password);
  if (digest.isEmpty())
    return Fail(DbError{});
  if (!theDatabase.Execute(QStringLiteral("INSERT INTO Password (`leveltype`, `level`, `sgroup`, `persid`, `User`, "
                                          "`Password`, `directStore`, `Enabled`) VALUES ('0', '5', 2, ?, ?, ?, '0', 'T')"),
                           {QString::number(fileNr), login, digest}, &error))
    return Fail(error);
  ++m_result.usersCreated;
  return true;
}
} // namespace

QStringList AssignmentNames()
{
  QStringList names;
  for (const char* text : kAssignmentTexts)
    names << QString::fromLatin1(text);
  return names;
}

int FindAssignment(const QString& text)
{
  return int(AssignmentNames().indexOf(text));
}

QByteArray DefinitionBytes(const ImportDefinition& definition)
{
  QByteArray bytes(kDefinitionFileSize, '\0');
  for (int row = 0; row < ImportDefinition::kColumns; ++row) {
    qToLittleEndian<qint32>(definition.assignment[size_t(row)], bytes.data() + 4 * row);
    bytes[4 * ImportDefinition::kColumns + row] = definition.import[size_t(row)] ? 1 : 0;
  }
  return bytes;
}

ImportDefinition DefinitionFromBytes(const QByteArray& bytes)
{
  ImportDefinition definition;
  for (int row = 0; row < ImportDefinition::kColumns; ++row) {
    definition.assignment[size_t(row)] = qFromLittleEndian<qint32>(bytes.constData() + 4 * row);
    definition.import[size_t(row)] = bytes[4 * ImportDefinition::kColumns + row] != 0;
  }
  return definition;
}

QString DefinitionFilePath()
{
  return QDir(DataFilesFolder()).filePath(QStringLiteral("settigs.dat"));
}

QString DefaultImportPath()
{
  return QDir(DataFilesFolder()).filePath(QStringLiteral("import.csv"));
}

bool SaveDefinitionFile(const QString& path, const ImportDefinition& definition, QString* message)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(DefinitionBytes(definition)) != kDefinitionFileSize
      || !file.commit()) {
    *message = QStringLiteral("Die Definition kann nicht in %1 gespeichert werden.").arg(path);
    return false;
  }
  return true;
}

bool LoadDefinitionFile(const QString& path, ImportDefinition& definition, QString* message)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false; // no definition kept yet: nothing changes
  const QByteArray bytes = file.read(kDefinitionFileSize + 1);
  if (bytes.size() != kDefinitionFileSize) {
    *message = QStringLiteral("Die Datei %1 ist keine Importdefinition (%2 statt %3 Bytes).")
                 .arg(path).arg(file.size()).arg(kDefinitionFileSize);
    return false;
  }
  definition = DefinitionFromBytes(bytes);
  return true;
}

QString SeparatorFromText(const QString& typed)
{
  QString separator = typed;
  return separator.replace(QStringLiteral("<TAB>"), QStringLiteral("\t"));
}

QStringList SplitImportLine(const QString& line, const QString& separator)
{
  return line.split(separator);
}

QString CleanImportValue(QString value)
{
  value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  while (value.endsWith(QLatin1Char(' ')))
    value.chop(1);
  if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
    value = value.mid(1, value.size() - 2);
  return value;
}

bool ReadImportLines(const QString& path, QStringList& lines)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  lines = DecodeExternalText(file.readAll()).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast(); // after the last line's end
  return true;
}

ImportResult ImportPersons(const ImportRequest& request)
{
  ImportResult result;
  if (request.separator.isEmpty()) {
    result.status = ImportResult::NoSeparator;
    return result;
  }
  QStringList lines;
  if (!ReadImportLines(request.path, lines)) {
    result.status = ImportResult::FileNotOpened;
    return result;
  }
  PersonImporter importer(request, result);
  QString error;
  if (!importer.Prepare(&error)) {
    result.status = ImportResult::Failed;
    result.error = error.isEmpty() ? QStringLiteral("Die Tabellen können nicht angelegt werden.") : error;
    return result;
  }
  if (!importer.Run(lines)) {
    result.personsCreated = 0;
    result.usersCreated = 0;
    result.refused.clear();
  }
  return result;
}

QString ImportResultText(const ImportResult& result, const QString& path)
{
  const QString nothing = QStringLiteral("Es wurden keine Daten importiert.");
  switch (result.status) {
  case ImportResult::NoSeparator:
    return QStringLiteral("Bitte ein Trennzeichen angeben.\n") + nothing;
  case ImportResult::FileNotOpened:
    return QStringLiteral("Die Datei %1 kann nicht geöffnet werden.\n").arg(path) + nothing;
  case ImportResult::Failed:
    return QStringLiteral("Der Import ist fehlgeschlagen: %1\n").arg(result.error) + nothing;
  case ImportResult::Cancelled:
    return QStringLiteral("Der Import wurde abgebrochen.\n") + nothing;
  case ImportResult::Imported:
    break;
  }
  QString text = QStringLiteral("Import wurde abgeschlossen!\n%1 Personen und %2 Benutzer angelegt.")
                   .arg(result.personsCreated).arg(result.usersCreated);
  if (!result.refused.empty()) {
    text += QStringLiteral("\nNicht übernommen:");
    for (const RefusedLine& refused : result.refused)
      text += QStringLiteral("\nZeile %1: %2").arg(refused.line).arg(refused.reason);
  }
  return text;
}

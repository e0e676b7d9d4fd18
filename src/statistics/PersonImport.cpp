/*
 * Imports persons and their log-ins from a delimited text file into the database, and saves and
 * loads the column layout of such files as a small binary definition. ImportPersons reads the
 * lines and hands them to a PersonImporter, whose Prepare has to run before Run, since it creates
 * the tables and reads the column widths. Run checks the lines first, then opens one transaction
 * in which it fetches file numbers, optionally empties tables, loads the comparison keys and
 * inserts. Persons and users are matched by keys the database computes, so the import follows its
 * idea of equal names. Failure or cancelling leaves Run before the commit, and the counts are then
 * reset.
 */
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
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <optional>

namespace {
// The position of a text is the number FindAssignment gives for it, so inserting or reordering
// entries shifts these numbers.
constexpr const char* kAssignmentTexts[kAssignmentCount] = {
  "Personalnummer", "Vorname", "Name",    "Abteilung", "Kostenstelle", "Firmenbereich", "Mandant", "Wohnort",
  "Strasse",        "Telefon", "Geburtstag", "Eintrittsdatum", "Login", "Passwort", "Austrittsdatum",
  "Probezeitende",
};

// The tables that "Daten ersetzen" empties, in this order.
constexpr const char* kReplacedTables[] = {"PersStam", "CompGrp", "FltGrp", "Deps", "Cost", "Password"};

// What one line gives.
struct LineValues {
  // If several columns are assigned to the personnel number their values are joined, as for the
  // first name; for the other fields the last such column wins.
  QString persNr;
  QString firstName;
  QString name;
  QString login;
  QString password;
  QString leaving;
};

// A line that makes or finds a person.
struct TakenLine {
  // Counted from 1 over all lines of the file, including refused ones.
  int number = 0;
  LineValues values;
  // Both keys stay empty after Check; KeysOf fills them before Take looks them up.
  QString nameKey;  // the name as the database compares it
  QString loginKey; // the same for the log-in
};

// Rows of one table written many at a time, in the order given.
class RowBatch {
public:
  // The head is the statement up to and including VALUES; columns must equal the length of each
  // added row, because the placeholders are counted from it.
  RowBatch(QString head, int columns) : m_strHead(std::move(head)), m_nColumns(columns) {}
  bool Add(const SqlParams& row, DbError* error)
  {
    m_params += row;
    // Up to the 199th row this only collects; the 200th sends the batch. Added rows may therefore
    // still be waiting here, and the caller has to call Flush at the end.
    return ++m_nRows < kRows || Flush(error);
  }
  bool Flush(DbError* error)
  {
    // Without rows the statement would end after VALUES and be invalid, so an empty batch counts
    // as written.
    if (m_nRows == 0)
      return true;
    // Three columns give "(?,?,?)", and two such rows "(?,?,?),(?,?,?)"; the parameters lie in one
    // flat list in the same order.
    const QString one = QStringLiteral("(") + QStringList(m_nColumns, QStringLiteral("?")).join(',') + ')';
    const bool written =
      theDatabase.Execute(m_strHead + QStringList(m_nRows, one).join(QLatin1Char(',')), m_params, error);
    // The rows are dropped even when the statement failed, so a false result has to end the
    // import.
    m_params.clear();
    m_nRows = 0;
    return written;
  }

private:
  static constexpr int kRows = 200;
  QString m_strHead;
  int m_nColumns;
  SqlParams m_params;
  int m_nRows = 0;
};

// The running state of one import, inside its transaction.
class PersonImporter {
public:
  // Request and result are held by reference and must outlive the importer.
  PersonImporter(const ImportRequest& request, ImportResult& result)
      : m_request(request), m_result(result), m_separator(SeparatorFromText(request.separator))
  {
  }

  bool Prepare(QString* error);
  bool Run(const QStringList& lines);

private:
  LineValues Values(const QString& line);
  // The line as it is taken, or nothing when it is refused or has left.
  std::optional<TakenLine> Check(int number, const QString& line);
  bool LoadKeys(DbError* error);
  bool KeysOf(std::vector<TakenLine>& taken, DbError* error);
  bool Take(const TakenLine& line, DbError* error);
  bool Fail(const DbError& error);
  void Refuse(int number, const QString& reason) { m_result.refused.push_back({number, reason}); }

  const ImportRequest& m_request;
  ImportResult& m_result;
  QString m_separator;
  int m_nGenerated = 0; // running number of generated personnel numbers
  // Set in Run once the file numbers are locked; Take counts it up for each new person.
  int m_nNextFileNr = 0;
  // Zero means that no width is known, which switches the length check off; the same holds for the
  // personnel number.
  int m_nNameWidth = 0;
  int m_nPersNrWidth = 0;
  // How PersStam.Name and Password.User compare: "CONVERT(... USING cs) COLLATE c".
  QString m_strNameCollation;
  QString m_strUserCollation;
  // Also takes in the persons this import creates, so a name repeated in the file finds its first
  // line's person.
  QHash<QString, int> m_persons; // file number by name key, the first row of a name
  QSet<QString> m_users;         // log-in keys
  RowBatch m_newPersons{QStringLiteral("INSERT INTO PersStam (`Name`, `PersNr`, `StartCyc`, `Time1`, `CardNr`, "
                                       "`FileNr`, `Disabled`) VALUES "),
                        7};
  RowBatch m_newUsers{QStringLiteral("INSERT INTO Password (`leveltype`, `level`, `sgroup`, `persid`, `User`, "
                                     "`Password`, `directStore`, `Enabled`) VALUES "),
                      8};
};

bool PersonImporter::Prepare(QString* error)
{
  // Every table the transaction writes exists before it starts.
  CDbTable table;
  // Creating a table commits an open transaction implicitly, so it cannot wait until Run has begun
  // its own.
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

// Returns false in every case so that callers can write "return Fail(error)". The general text
// covers failures that bring no message, such as a failed commit or an empty password digest.
bool PersonImporter::Fail(const DbError& error)
{
  m_result.status = ImportResult::Failed;
  m_result.error = error.message.isEmpty() ? QStringLiteral("Die Datenbank hat die Änderung nicht übernommen.")
                                           : error.message;
  return false;
}

bool PersonImporter::Run(const QStringList& lines)
{
  std::vector<TakenLine> taken;
  // Refused lines and persons who have left are missing from the list, but it stays in ascending
  // line order, on which the loop below relies.
  for (int index = 0; index < lines.size(); ++index)
    if (auto line = Check(index + 1, lines[index]))
      taken.push_back(std::move(*line));

  CDbTransaction transaction;
  DbError error;
  // New numbers lie above every file number ever given (also those about to
  // be emptied) and above every card in use.
  Snapshot cards;
  // The lock comes before the numbers are read. The cards are compared as numbers because as text
  // "9" would rank above "10".
  if (!LockFileNrs(&error)
      || !theDatabase.Query(QStringLiteral("SELECT MAX(CAST(CardNr AS SIGNED)) FROM PersStam"), cards, &error))
    return Fail(error);
  // If the next file number is 120 and the highest card 150, counting starts at 151; a new person
  // gets the same number as file number and card.
  m_nNextFileNr = std::max(NextFileNr(), LeadingInt(cards.rows.at(0).at(0).value_or(QString())) + 1);
  const int firstFileNr = m_nNextFileNr;

  if (m_request.replaceData) {
    // DELETE, not TRUNCATE: a truncate would commit at once.
    for (const char* table : kReplacedTables)
      if (!theDatabase.Execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)), &error))
        return Fail(error);
  }
  // Loaded after the emptying, so that deleted persons and users no longer match. KeysOf needs the
  // collations LoadKeys has found, hence this order.
  if (!LoadKeys(&error) || !KeysOf(taken, &error))
    return Fail(error);
  size_t next = 0;
  for (int number = 1; number <= lines.size(); ++number) {
    for (; next < taken.size() && taken[next].number == number; ++next)
      if (!Take(taken[next], &error))
        return Fail(error);
    // The callback is optional; false from it cancels, and the transaction is left without a
    // commit.
    if (m_request.progress && !m_request.progress(number, int(lines.size()))) {
      m_result.status = ImportResult::Cancelled;
      return false;
    }
  }
  // Sends the rows still waiting in the batches. The highest number given is recorded in the same
  // transaction: starting at 151, three new persons leave the counter at 154, and 153 is kept.
  if (!m_newPersons.Flush(&error) || !m_newUsers.Flush(&error)
      || (m_nNextFileNr > firstFileNr && !KeepFileNrsGiven(m_nNextFileNr - 1, &error)))
    return Fail(error);
  if (!transaction.Commit())
    return Fail(DbError{});
  // Take adds its refusals after all those from Check, so the list has to be put back into line
  // order.
  std::stable_sort(m_result.refused.begin(), m_result.refused.end(),
                   [](const RefusedLine& a, const RefusedLine& b) { return a.line < b.line; });
  return true;
}

LineValues PersonImporter::Values(const QString& line)
{
  LineValues values;
  const QStringList pieces = SplitImportLine(line, m_separator);
  // Surplus pieces and surplus assignments are both ignored: five pieces with three assignments
  // read three columns.
  const int columns = std::min(int(pieces.size()), int(m_request.columnAssignments.size()));
  for (int column = 0; column < columns; ++column) {
    const QString value = CleanImportValue(pieces[column]);
    switch (m_request.columnAssignments[size_t(column)]) {
    case IMPORT_PERSNR:
      // An empty cell in this column gives P00001, P00002 and so on. The count also moves on for
      // lines that Check refuses afterwards, so gaps are possible.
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

std::optional<TakenLine> PersonImporter::Check(int number, const QString& line)
{
  LineValues values = Values(line);
  // The leaving date is judged first, so a person who has left is skipped silently even if the
  // line has other defects.
  if (!values.leaving.isEmpty()) {
    const QDate leaving = QDate::fromString(values.leaving, QStringLiteral("dd.MM.yyyy"));
    if (values.leaving.size() != 10 || !leaving.isValid()) {
      Refuse(number, QStringLiteral("Austrittsdatum \"%1\" ist kein Datum TT.MM.JJJJ").arg(values.leaving));
      return std::nullopt;
    }
    // As yyyyMMdd, text order is date order, provided today has the same form. With today
    // 20240701, a leaving date of 30.06.2024 becomes 20240630 and the line is skipped; on the
    // leaving day itself the person is still imported.
    if (m_request.today > leaving.toString(QStringLiteral("yyyyMMdd")))
      return std::nullopt; // has left
  }
  if (values.name.trimmed().isEmpty()) {
    Refuse(number, QStringLiteral("kein Name"));
    return std::nullopt;
  }
  // "Muster" and "Eva" become "Muster Eva". This joined name is what gets stored and compared, so
  // it is built before the width check.
  if (!values.firstName.isEmpty())
    values.name += QLatin1Char(' ') + values.firstName;
  // The columns would cut a longer text, and the name would no longer find its person.
  if (m_nNameWidth > 0 && values.name.size() > m_nNameWidth) {
    Refuse(number, QStringLiteral("Name länger als %1 Zeichen").arg(m_nNameWidth));
    return std::nullopt;
  }
  if (m_nPersNrWidth > 0 && values.persNr.size() > m_nPersNrWidth) {
    Refuse(number, QStringLiteral("Personalnummer länger als %1 Zeichen").arg(m_nPersNrWidth));
    return std::nullopt;
  }
  // If the personnel number is empty too, the log-in stays empty; Take then stores the person and
  // refuses only the user.
  if (!values.password.isEmpty() && values.login.isEmpty())
    values.login = values.persNr; // the log-in defaults to the personnel number
  return TakenLine{number, values, {}, {}};
}

// The collation of a column as an expression suffix; the names come from
// the server's catalog and are checked before they are pasted.
QString CollationOf(const QString& table, const QString& column, DbError* error)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT CHARACTER_SET_NAME, COLLATION_NAME FROM information_schema.COLUMNS "
                                        "WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME=? AND COLUMN_NAME=?"),
                         {table, column}, rows, error)
      || rows.rows.empty())
    return QString();
  const QString charset = rows.rows[0][0].value_or(QString());
  const QString collation = rows.rows[0][1].value_or(QString());
  // Charset and collation names cannot be bound as parameters. A column without a charset gives an
  // empty text here, which fails the pattern as well.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
  if (!plain.match(charset).hasMatch() || !plain.match(collation).hasMatch())
    return QString();
  // The suffix closes the parenthesis of the CONVERT( that KeysOf opens, for example " USING
  // utf8mb4) COLLATE utf8mb4_general_ci".
  return QStringLiteral(" USING %1) COLLATE %2").arg(charset, collation);
}

// The stored names and log-ins, as the database compares them (letter case
// and trailing blanks do not count): their collation's weights.
bool PersonImporter::LoadKeys(DbError* error)
{
  m_strNameCollation = CollationOf(QStringLiteral("persstam"), QStringLiteral("name"), error);
  m_strUserCollation = CollationOf(QStringLiteral("password"), QStringLiteral("user"), error);
  // Without a collation the lines' keys could not be compared with the stored ones, so the import
  // fails rather than risk duplicates.
  if (m_strNameCollation.isEmpty() || m_strUserCollation.isEmpty())
    return false;
  Snapshot rows;
  // WEIGHT_STRING gives binary data; HEX turns it into text that can serve as a hash key.
  if (!theDatabase.Query(QStringLiteral("SELECT FileNr, HEX(WEIGHT_STRING(TRIM(TRAILING ' ' FROM Name))) FROM PersStam "
                                        "ORDER BY rec_num"),
                         rows, error))
    return false;
  // A plain insert would replace the earlier entry and leave the last row of a name instead.
  for (const auto& row : rows.rows)
    if (!m_persons.contains(row[1].value_or(QString()))) // the first row of a name
      m_persons.insert(row[1].value_or(QString()), LeadingInt(row[0].value_or(QString())));
  if (!theDatabase.Query(QStringLiteral("SELECT HEX(WEIGHT_STRING(TRIM(TRAILING ' ' FROM `User`))) FROM Password"),
                         rows, error))
    return false;
  for (const auto& row : rows.rows)
    m_users.insert(row[0].value_or(QString()));
  return true;
}

// The keys of the lines' names and log-ins, a few hundred per statement.
bool PersonImporter::KeysOf(std::vector<TakenLine>& taken, DbError* error)
{
  // Each line takes two parameters, so a full statement has 500.
  constexpr size_t kPerStatement = 250;
  for (size_t first = 0; first < taken.size(); first += kPerStatement) {
    const size_t last = std::min(taken.size(), first + kPerStatement);
    QStringList columns;
    SqlParams params;
    for (size_t n = first; n < last; ++n) {
      // Has to mirror the expressions in LoadKeys, including the trimming of trailing blanks;
      // otherwise equal names would get different keys.
      columns << QStringLiteral("HEX(WEIGHT_STRING(CONVERT(TRIM(TRAILING ' ' FROM ?)") + m_strNameCollation + "))"
              << QStringLiteral("HEX(WEIGHT_STRING(CONVERT(TRIM(TRAILING ' ' FROM ?)") + m_strUserCollation + "))";
      params << taken[n].values.name << taken[n].values.login;
    }
    Snapshot keys;
    if (!theDatabase.Query(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')), params, keys, error))
      return false;
    for (size_t n = first; n < last; ++n) {
      // The answer is one row with name and log-in keys alternating: in the block starting at 250,
      // line entry 251 has its keys in columns 2 and 3.
      taken[n].nameKey = keys.rows.at(0).at(2 * (n - first)).value_or(QString());
      taken[n].loginKey = keys.rows.at(0).at(2 * (n - first) + 1).value_or(QString());
    }
  }
  return true;
}

// A person of that name keeps every field; a user is added when the line
// has a password and no user has its log-in.
bool PersonImporter::Take(const TakenLine& line, DbError* error)
{
  const LineValues& values = line.values;
  auto person = m_persons.constFind(line.nameKey);
  if (person == m_persons.constEnd()) {
    const int fileNr = m_nNextFileNr++;
    // The values follow the column order in the head of m_newPersons.
    if (!m_newPersons.Add({values.name, values.persNr, m_request.today, QStringLiteral("1"), QString::number(fileNr),
                           fileNr, QStringLiteral("F")},
                          error))
      return false;
    // Remembered at once, although the row may still wait in its batch; the iterator also supplies
    // the file number for the user below.
    person = m_persons.insert(line.nameKey, fileNr);
    ++m_result.personsCreated;
  }
  if (values.password.isEmpty())
    return true;
  // Only the user is refused here; the person found or created above remains.
  if (values.login.trimmed().isEmpty()) {
    Refuse(line.number, QStringLiteral("kein Login, Benutzer nicht angelegt"));
    return true;
  }
  if (m_users.contains(line.loginKey))
    return true;
  // Hashed only once it is certain that a user will be added. An empty digest ends the whole
  // import.
  const QString digest = HashPassword(values.password);
  if (digest.isEmpty())
    return false;
  if (!m_newUsers.Add({QStringLiteral("0"), QStringLiteral("5"), 2, QString::number(*person), values.login, digest,
                       QStringLiteral("0"), QStringLiteral("T")},
                      error))
    return false;
  // A later line with the same log-in adds no second user.
  m_users.insert(line.loginKey);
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

// The layout is one little-endian 32-bit assignment per row, then one flag byte per row: row 2 has
// its assignment in bytes 8 to 11 and its flag at 4 * kColumns + 2. Changing it makes kept files
// unreadable.
QByteArray DefinitionBytes(const ImportDefinition& definition)
{
  QByteArray bytes(kDefinitionFileSize, '\0');
  for (int row = 0; row < ImportDefinition::kColumns; ++row) {
    qToLittleEndian<qint32>(definition.assignment[size_t(row)], bytes.data() + 4 * row);
    bytes[4 * ImportDefinition::kColumns + row] = definition.import[size_t(row)] ? 1 : 0;
  }
  return bytes;
}

// Does not check the size itself; LoadDefinitionFile does so before calling.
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
  // The spelling is part of the name on disk; changing it would leave definitions already kept
  // unfound.
  return QDir(DataFilesFolder()).filePath(QStringLiteral("settigs.dat"));
}

QString DefaultImportPath()
{
  return QDir(DataFilesFolder()).filePath(QStringLiteral("import.csv"));
}

bool SaveDefinitionFile(const QString& path, const ImportDefinition& definition, QString* message)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile replaces the target only on commit, so a failed write leaves the previous definition
  // intact.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(DefinitionBytes(definition)) != kDefinitionFileSize
      || !file.commit()) {
    *message = QStringLiteral("Die Definition kann nicht in %1 gespeichert werden.").arg(path);
    return false;
  }
  return true;
}

// False with the message untouched means that the file could not be opened; a wrong size also sets
// the message. The definition changes only on success.
bool LoadDefinitionFile(const QString& path, ImportDefinition& definition, QString* message)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false; // no definition kept yet: nothing changes
  // One byte more than needed is asked for, so that a file that is too long is noticed too.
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
  // The tab can stand among other characters: ";<TAB>" becomes a semicolon followed by a tab.
  return separator.replace(QStringLiteral("<TAB>"), QStringLiteral("\t"));
}

QStringList SplitImportLine(const QString& line, const QString& separator)
{
  // Empty pieces are kept, so later columns hold their position: "a;;c" gives three pieces.
  return line.split(separator);
}

QString CleanImportValue(QString value)
{
  // Lines are cut at LF only, so a CR LF file leaves a CR on the last column. It becomes a blank
  // and is chopped before the quotes are tested; blanks inside the quotes survive.
  value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  while (value.endsWith(QLatin1Char(' ')))
    value.chop(1);
  // The length test keeps a single quote mark, which is both start and end, from being taken for a
  // pair.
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
  // "a\nb\n" splits into "a", "b" and an empty text, which is dropped; an empty file gives no
  // lines at all. Just one is removed, so further blank lines at the end still count.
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
  // Nothing was committed, so counts and refusals would mislead; status and error stay for
  // ImportResultText.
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
  // Leaves the switch for the summary below; the other statuses return a text that says nothing
  // was imported.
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

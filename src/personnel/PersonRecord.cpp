/*
 * Moves a person between PersStam and a PersonRecord and keeps file numbers from being given
 * twice. LoadPerson and PersonColumnValues are the two directions of one mapping, so a column
 * changed in one has to be changed in the other. SavePerson checks the record, then WriteRecord
 * repeats the duplicate check under a lock and writes. That lock is the row in GeneralOptions that
 * holds the highest file number; saves, deletes and the import share it. PrepareTables must run
 * before a transaction starts, because it may create or alter tables, which commits what is open.
 */
#include "personnel/PersonRecord.h"

#include "common/data/AccessRights.h"
#include "common/data/SecretCipher.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"

#include <algorithm>
#include <string_view>

namespace {
const QString kRightKey = QStringLiteral("MPP001");
// The highest file number ever given or deleted.
const QString kFileNrMark = QStringLiteral("LastFileNr");
// What the terminals take as a password; the column itself is wider.
constexpr int kPasswordWidth = 13;

// LoadPerson reads the flags back by looking for the T.
QString Flag(bool set) { return set ? QStringLiteral("T") : QStringLiteral("F"); }
QString Number(int value) { return QString::number(value); }

// The label a message names a column by.
QString LabelOf(const QString& column)
{
  // The keys are in lower case because the lookup lowers the column name first; a column without
  // an entry is named by its own name.
  static const QHash<QString, QString> labels = {
    {"name", "Name"},           {"persnr", "Personal-Nr."},    {"cardnr", "Benutzernummer"},
    {"accesscard", "Kartennummer"}, {"cardnr3", "Reserve"},    {"password", "Password"},
    {"free10", "Teilzeit"},     {"email", "E-Mail"},           {"street", QString::fromUtf8("Straße")},
    {"town", "Ort"},            {"telephon", "Telefon"},       {"free1", "Frei 1"},
    {"free2", "Frei 2"},        {"free3", "Frei 3"},           {"from2", "Notiz"},
    {"free7", "Stundenlohn intern"}, {"famstatus", "Stundenlohn extern"},
  };
  return labels.value(column.toLower(), column);
}

// A PersStam column as the snapshot holds it.
QString Text(const Snapshot& rows, const char* column)
{
  // A column the table does not have, a missing row and a NULL all give an empty text, so
  // LoadPerson needs no checks of its own.
  const int index = rows.ColumnIndex(QString::fromLatin1(column));
  if (index < 0 || rows.rows.empty())
    return QString();
  return rows.rows[0][index].value_or(QString());
}

// The table, its password column wide enough for the enciphered form (when
// a password is written) and the mark of file numbers: all before a
// transaction starts. Widening waits a few seconds at most for others'
// transactions on the table.
bool PrepareTables(bool widenPassword, DbError* error)
{
  CDbTable table;
  if (!OpenOrCreateTable(table, QStringLiteral("PersStam")) || !OpenOrCreateTable(table, QStringLiteral("GeneralOptions"))) {
    error->message = QStringLiteral("Die Tabelle PersStam kann nicht angelegt werden.");
    return false;
  }
  if (widenPassword && !WidenPasswordColumn()) {
    error->message = QStringLiteral("Die Spalte password kann nicht verbreitert werden.");
    return false;
  }
  // The mark's row has to exist before a save: LockFileNrMark can only lock a row that is there,
  // and the UPDATE in RaiseFileNrMark would change nothing without it. It starts at 0, and the
  // first save or delete raises it.
  Snapshot mark;
  if (!theDatabase.Query(QStringLiteral("SELECT COUNT(*) FROM GeneralOptions WHERE id=?"), {kFileNrMark}, mark, error))
    return false;
  if (LeadingInt(mark.rows.at(0).at(0).value_or(QString())) == 0)
    return theDatabase.Execute(QStringLiteral("INSERT INTO GeneralOptions (id, buffer) VALUES (?, '0')"), {kFileNrMark},
                               error);
  return true;
}

// Raises the mark of file numbers to the number; inside the transaction
// that holds the mark's lock.
bool RaiseFileNrMark(int fileNr, DbError* error)
{
  // The buffer is cast because as text 99 would rank above 120. GREATEST never lowers the mark: at
  // 120, saving file number 95 leaves 120 and saving 130 makes it 130.
  return theDatabase.Execute(
    QStringLiteral("UPDATE GeneralOptions SET buffer=GREATEST(CAST(buffer AS SIGNED), ?) WHERE id=?"),
    {fileNr, kFileNrMark}, error);
}

// Every save and delete holds this row lock until it commits, so the
// numbers checked stay free until the row is written.
bool LockFileNrMark(DbError* error)
{
  Snapshot rows;
  return theDatabase.Query(QStringLiteral("SELECT buffer FROM GeneralOptions WHERE id=? FOR UPDATE"), {kFileNrMark},
                           rows, error);
}

// The server's error, or where it gave none (a commit that failed) a sentence saying so.
DbError Failure(DbError error)
{
  if (error.message.isEmpty())
    error.message = QStringLiteral("Die Datenbank hat die Änderung nicht übernommen.");
  return error;
}

// Writes the record; false with the reason in outcome.
bool WriteRecord(PersonRecord& record, const PersonRecord& loaded, bool newPerson, SaveOutcome& outcome)
{
  FieldValues values = PersonColumnValues(record);
  if (!newPerson) {
    // Both lists come from PersonColumnValues, which gives the same columns in the same order for
    // every record, so equal indexes mean equal columns. Only the columns the user changed are
    // written, which leaves alone what another workstation changed in the others since the row was
    // loaded.
    const FieldValues before = PersonColumnValues(loaded);
    FieldValues changed;
    for (size_t i = 0; i < values.size(); ++i)
      if (values[i].second != before[i].second)
        changed.push_back(values[i]);
    values = std::move(changed);
  }
  // The password is enciphered only after the comparison, which works on clear texts. An empty
  // password is stored empty, and a cipher that returns nothing ends the save before the
  // transaction starts, so a clear password is not written in its place.
  for (auto& [column, value] : values)
    if (column == QLatin1String("password") && !value.toString().isEmpty()) {
      value = EncipherSecret(value.toString());
      if (value.toString().isEmpty()) {
        outcome.status = SaveStatus::NoCipher;
        return false;
      }
    }

  DbError error;
  CDbTransaction transaction;
  // The lock comes before the duplicate check. In the other order, two workstations could both
  // find a number free and then both write it.
  if (!LockFileNrMark(&error)) {
    outcome = {SaveStatus::Failed, {}, {}, Failure(error)};
    return false;
  }
  outcome.duplicates = CheckDuplicates(record, newPerson);
  if (!outcome.duplicates.empty()) {
    outcome.status = SaveStatus::Duplicate;
    return false;
  }
  CDbTable table;
  table.Open(QStringLiteral("PersStam"));
  if (newPerson) {
    if (!table.AppendRow(values)) {
      outcome = {SaveStatus::Failed, {}, {}, Failure(table.LastError())};
      return false;
    }
  } else {
    // The row may have been deleted since it was loaded. Reading it FOR UPDATE detects that and
    // holds the row until the transaction ends.
    Snapshot row;
    if (!theDatabase.Query(QStringLiteral("SELECT rec_num FROM PersStam WHERE rec_num=? FOR UPDATE"), {record.recNo},
                           row, &error)) {
      outcome = {SaveStatus::Failed, {}, {}, Failure(error)};
      return false;
    }
    if (row.rows.empty()) {
      outcome.status = SaveStatus::NotFound;
      return false;
    }
    table.GoToRecNo(record.recNo);
    // When nothing changed there is no UPDATE, but the mark is still raised and the save counts as
    // successful.
    if (!values.empty() && !table.UpdateRow(values)) {
      outcome = {SaveStatus::Failed, {}, {}, Failure(table.LastError())};
      return false;
    }
  }
  const int recNo = table.GetRecNo();
  if (!RaiseFileNrMark(LeadingInt(record.fileNr), &error) || !transaction.Commit()) {
    outcome = {SaveStatus::Failed, {}, {}, Failure(error)};
    return false;
  }
  // Set only after the commit, so a failed save leaves the record with its old number.
  record.recNo = recNo;
  return true;
}

// Makes card numbers comparable: " 0042 " and "42" both give "42", and a number of zeros alone
// gives an empty text. Zeros inside or at the end stay.
QString WithoutLeadingZeros(const QString& number)
{
  const QString trimmed = number.trimmed();
  qsizetype first = 0;
  while (first < trimmed.size() && trimmed[first] == u'0')
    ++first;
  return trimmed.mid(first);
}
} // namespace

bool WidenPasswordColumn()
{
  // Enciphers a sample of the longest password allowed, so the width needed follows from the
  // cipher itself. If the cipher returns nothing, the width needed is 0 and the table is left as
  // it is; a save with a password then ends with NoCipher. If the widths cannot be read, the
  // present width counts as 0 and the column is altered.
  const int needed = int(EncipherSecret(QString(kPasswordWidth, QLatin1Char('x'))).size());
  return PersStamWidths().value(QStringLiteral("password")) >= needed
         || theDatabase.Execute(
           QStringLiteral("SET STATEMENT lock_wait_timeout=10 FOR ALTER TABLE PersStam MODIFY `password` VARCHAR(%1)")
             .arg(needed));
}

// A field missing from this list carries over to the new person, as passMsgGroup, email, partTime,
// termStatus and the wages do. A field added to the record needs a decision here.
void PersonRecord::ClearForNewPerson()
{
  for (QString* text : {&name, &accessCard, &cardNr3, &cardNr4, &cardNr, &persNr, &fileNr, &passClient, &passMiddle,
                        &free5, &free4, &startCyc, &bank, &konto, &note, &free1, &free2, &free3, &telephone, &town,
                        &street, &birthday, &probation, &leave, &entry})
    text->clear();
  masterRight = false;
  // These are codes of other tables, so they go back to -1, the value for unset, and not to 0.
  timeGroup = department = costCentre = termGroup = companyArea = -1;
  recNo = -1;
}

// Feeds the save, the search for changed columns and the width check. CheckWidths measures only
// values held as QString, so a number that goes into a text column is passed through Number, while
// FileNr, Time1 and Dptmt stay integers.
FieldValues PersonColumnValues(const PersonRecord& r)
{
  // Each part is padded to three characters, so 5, 12 and 7 give "  5 12  7". LoadPerson cuts at
  // positions 0, 3 and 6, so a part must not exceed 999 or those after it would shift.
  const QString pass = QString::asprintf("%3d%3d%3d", LeadingInt(r.passClient), LeadingInt(r.passMiddle),
                                         LeadingInt(r.passMsgGroup));
  // Copies, because replace changes the text it is called on and the record is const. A wage typed
  // as 12,50 is stored as 12.50.
  QString wageIntern = r.wageIntern;
  QString wageExtern = r.wageExtern;
  return {
    {"FileNr", LeadingInt(r.fileNr)},
    {"EMAIL", r.email},
    {"PersNr", r.persNr},
    {"CardNr", r.cardNr},
    {"accesscard", r.accessCard},
    {"CardNr3", r.cardNr3},
    {"CardNr4", r.cardNr4},
    {"BLZ", Number(r.companyArea)},
    {"priv", Number(r.termStatus)},
    {"password", r.password},
    {"Time2", Flag(r.masterRight)},
    {"Disabled", Flag(r.inactive)},
    {"InJob", Flag(r.jobBookings)},
    {"Free10", r.partTime},
    {"Name", r.name},
    {"StartCyc", r.startCyc},
    {"Time1", r.timeGroup},
    {"Dptmt", r.department},
    {"Cost", Number(r.costCentre)},
    {"Free6", Number(r.termGroup)},
    {"Free1", r.free1},
    {"Free2", r.free2},
    {"Free3", r.free3},
    {"From2", r.note},
    {"Bank", r.bank},
    {"Konto", r.konto},
    {"street", r.street},
    {"town", r.town},
    {"telephon", r.telephone},
    {"Birthday", r.birthday},
    {"Entry", r.entry},
    {"Leave", r.leave},
    {"Probation", r.probation},
    {"HCT", Number(r.vacationBasis)},
    {"Pass", pass},
    {"Free4", r.free4},
    {"Free5", r.free5},
    {"Free7", wageIntern.replace(QLatin1Char(','), QLatin1Char('.'))},
    {"FamStatus", wageExtern.replace(QLatin1Char(','), QLatin1Char('.'))},
    {"Free18", r.free18},
  };
}

// Fields are assigned only after the row has been found. Each one is looked up by column name, so
// the order of the columns in the table does not matter.
bool LoadPerson(int recNo, PersonRecord& r)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT * FROM PersStam WHERE rec_num=?"), {recNo}, rows) || rows.rows.empty())
    return false;
  const auto text = [&rows](const char* column) { return Text(rows, column); };
  const auto number = [&text](const char* column) { return LeadingInt(text(column)); };
  const auto flag = [&text](const char* column) { return text(column).contains(QLatin1Char('T')); };
  r.recNo = recNo;
  r.fileNr = text("FileNr");
  r.persNr = text("PersNr");
  r.cardNr = text("CardNr");
  r.cardNr3 = text("CardNr3");
  r.cardNr4 = text("CardNr4");
  r.accessCard = text("accesscard");
  r.partTime = text("Free10");
  r.name = text("Name");
  r.masterRight = flag("Time2");
  r.startCyc = text("StartCyc");
  r.timeGroup = number("Time1");
  r.department = number("Dptmt");
  r.costCentre = number("Cost");
  r.termGroup = number("Free6");
  r.companyArea = number("BLZ");
  r.termStatus = number("priv");
  // A password that does not decipher is shown as empty and marked. As loaded holds the same empty
  // text, a field left untouched is not among the changed columns, and a save keeps the stored
  // password.
  const std::optional<QString> password = DecipherSecret(text("password"));
  r.password = password.value_or(QString());
  r.passwordUnreadable = !password.has_value();
  r.free4 = text("Free4");
  r.free5 = text("Free5");
  const QString pass = text("Pass");
  // Undoes the padding of PersonColumnValues: "  5 12  7" gives "  5", " 12" and "  7", blanks
  // included. A shorter text leaves the later parts empty.
  r.passClient = pass.left(3);
  r.passMiddle = pass.size() > 2 ? pass.mid(3, 3) : QString();
  r.passMsgGroup = pass.size() > 6 ? pass.mid(6, 3) : QString();
  r.email = text("EMAIL");
  r.inactive = flag("Disabled");
  r.jobBookings = flag("InJob");
  r.free1 = text("Free1");
  r.free2 = text("Free2");
  r.free3 = text("Free3");
  r.note = text("From2");
  r.bank = text("Bank");
  r.konto = text("Konto");
  r.entry = text("Entry");
  r.leave = text("Leave");
  r.probation = text("Probation");
  r.birthday = text("Birthday");
  r.street = text("street");
  r.town = text("town");
  r.telephone = text("telephon");
  r.wageIntern = text("Free7");
  r.wageExtern = text("FamStatus");
  r.vacationBasis = number("HCT");
  r.free18 = text("Free18");
  return true;
}

// Works in two steps: one query fetches every row that shares at least one number, then each
// number is compared with those rows to tell which of them is held. SavePerson calls it before the
// transaction for an early answer, and WriteRecord calls it again under the lock.
std::vector<DuplicateNumber> CheckDuplicates(const PersonRecord& record, bool newPerson)
{
  const struct {
    const char* column;
    const char* label;
    const QString& value;
  } numbers[] = {
    {"cardnr", "Benutzernummer", record.cardNr},
    {"persnr", "Personalnummer", record.persNr},
    {"accesscard", "Kartennummer", record.accessCard},
    {"filenr", "Systemnr.", record.fileNr},
  };
  // Only numbers that count are asked for: empty ones would match every
  // person without one.
  // The terminal intake finds a card's owner without leading zeros: "0042"
  // and "42" are one card.
  const auto isCard = [](const char* column) { return column == std::string_view("cardnr"); };
  QStringList conditions;
  SqlParams params;
  for (const auto& number : numbers)
    if (LeadingInt(number.value) != 0) {
      if (isCard(number.column)) {
        // The inner TRIM takes the blanks off first, otherwise zeros behind a blank would stay.
        // This must follow the same rule as WithoutLeadingZeros, which prepares the bound value
        // and compares the rows below.
        conditions << QStringLiteral("TRIM(LEADING '0' FROM TRIM(cardnr))=?");
        params << WithoutLeadingZeros(number.value);
        continue;
      }
      conditions << QString::fromLatin1(number.column) + QStringLiteral("=?");
      // The file number is compared as a number, the other columns as texts.
      params << (number.column == std::string_view("filenr") ? QVariant(LeadingInt(number.value)) : QVariant(number.value));
    }
  std::vector<DuplicateNumber> found;
  if (conditions.isEmpty())
    return found;
  // The mark for the record number stands last in the statement, so its value is appended last.
  // For a new person it is -1, which excludes no row, even if the record still carries a number.
  params << (newPerson ? -1 : record.recNo);
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT cardnr, persnr, accesscard, filenr FROM PersStam WHERE (")
                           + conditions.join(QStringLiteral(" OR ")) + QStringLiteral(") AND rec_num<>?"),
                         params, rows))
    return found;
  for (const auto& number : numbers) {
    if (LeadingInt(number.value) == 0)
      continue;
    const int column = rows.ColumnIndex(QString::fromLatin1(number.column));
    // A row may have been fetched for another column. One that shares only the personnel number
    // must not report the card number too, so each column is compared by itself, without regard to
    // case or to blanks around it.
    const bool held = std::any_of(rows.rows.begin(), rows.rows.end(), [&](const auto& row) {
      const QString stored = row[column].value_or(QString());
      if (number.column == std::string_view("filenr"))
        return LeadingInt(stored) == LeadingInt(number.value);
      if (isCard(number.column))
        return WithoutLeadingZeros(stored).compare(WithoutLeadingZeros(number.value), Qt::CaseInsensitive) == 0;
      return stored.trimmed().compare(number.value.trimmed(), Qt::CaseInsensitive) == 0;
    });
    if (held)
      found.push_back({number.column, QString::fromUtf8(number.label)});
  }
  return found;
}

QHash<QString, int> PersStamWidths()
{
  // Only columns with a character length are listed, so numeric ones are missing. The names are
  // lowered in the query because the callers look them up in lower case.
  QHash<QString, int> widths;
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT LOWER(COLUMN_NAME), CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS "
                                        "WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME='persstam' "
                                        "AND CHARACTER_MAXIMUM_LENGTH IS NOT NULL"),
                         {}, rows))
    return widths;
  for (const auto& row : rows.rows)
    widths.insert(row[0].value_or(QString()), LeadingInt(row[1].value_or(QString())));
  return widths;
}

std::vector<TooLongText> CheckWidths(const PersonRecord& record)
{
  const QHash<QString, int> widths = PersStamWidths();
  std::vector<TooLongText> tooLong;
  for (const auto& [column, value] : PersonColumnValues(record)) {
    const QString name = column.toLower();
    // The password is measured against the 13 characters a terminal takes, since the column is
    // sized for the longer enciphered form. A column without a known width gets -1 and is not
    // checked.
    const int width = name == QLatin1String("password") ? kPasswordWidth : widths.value(name, -1);
    if (value.typeId() == QMetaType::QString && width >= 0 && value.toString().size() > width)
      tooLong.push_back({LabelOf(name), width});
  }
  return tooLong;
}

// The first check that fails decides the status, and the later ones do not run. The status starts
// as Saved and stays so unless a step sets another.
SaveOutcome SavePerson(PersonRecord& record, PersonRecord& loaded, bool newPerson)
{
  SaveOutcome outcome;
  if (GetAccessLevel(kRightKey) != kFullAccess) {
    outcome.status = SaveStatus::NoRight;
    return outcome;
  }
  // Only a save that writes a password needs the wider column, so others do not wait for the table
  // to be altered.
  const bool writesPassword = !record.password.isEmpty() && (newPerson || record.password != loaded.password);
  if (DbError error; !PrepareTables(writesPassword, &error)) {
    outcome = {SaveStatus::Failed, {}, {}, Failure(error)};
    return outcome;
  }
  // This check holds no lock and is not final; it reports a duplicate before a transaction is
  // opened.
  outcome.duplicates = CheckDuplicates(record, newPerson);
  if (!outcome.duplicates.empty()) {
    outcome.status = SaveStatus::Duplicate;
    return outcome;
  }
  if (record.startCyc.trimmed().isEmpty()) {
    outcome.status = SaveStatus::NoStart;
    return outcome;
  }
  outcome.tooLong = CheckWidths(record);
  if (!outcome.tooLong.empty()) {
    outcome.status = SaveStatus::TooLong;
    return outcome;
  }
  if (WriteRecord(record, loaded, newPerson, outcome)) {
    // The mark for an unreadable password stays only while the password is untouched, since a new
    // one replaces the stored text. It has to be worked out before loaded is overwritten. With
    // loaded equal to the record, the next save compares against what is now stored.
    record.passwordUnreadable = loaded.passwordUnreadable && record.password == loaded.password;
    loaded = record;
  }
  return outcome;
}

bool DeletePerson(const PersonRecord& record, DbError* error)
{
  if (GetAccessLevel(kRightKey) != kFullAccess)
    return false;
  DbError failure;
  bool done = PrepareTables(false, &failure);
  if (done) {
    CDbTransaction transaction;
    // The mark is raised in the same transaction as the delete. If the highest person has number
    // 57 and the mark stands at 40, it becomes 57, and the next new person gets 58 although no row
    // holds 57 any more. The first step that fails stops the rest, and nothing is committed.
    done = LockFileNrMark(&failure) && RaiseFileNrMark(LeadingInt(record.fileNr), &failure)
           && theDatabase.Execute(QStringLiteral("DELETE FROM PersStam WHERE rec_num=?"), {record.recNo}, &failure)
           && transaction.Commit();
  }
  if (!done && error)
    *error = Failure(failure);
  return done;
}

// Takes the higher of the two maximums plus one: with 50 in PersStam and the mark at 57 it gives
// 58, with both empty 1. It takes no lock itself, so two workstations may be offered the same
// number; the check inside SavePerson then refuses the later one.
int NextFileNr()
{
  // Either table may not exist yet.
  int highest = 0;
  for (const QString& sql : {QStringLiteral("SELECT MAX(filenr) FROM PersStam"),
                             QStringLiteral("SELECT MAX(CAST(buffer AS SIGNED)) FROM GeneralOptions WHERE id=?")}) {
    Snapshot rows;
    // Only the second statement has a question mark, so only it gets a value.
    const SqlParams params = sql.contains(QLatin1Char('?')) ? SqlParams{kFileNrMark} : SqlParams{};
    if (theDatabase.Query(sql, params, rows) && !rows.rows.empty())
      highest = std::max(highest, LeadingInt(rows.rows[0][0].value_or(QString())));
  }
  return highest + 1;
}

// The error pointer must not be null. The password column is not widened here, so a writer that
// stores passwords has to call WidenPasswordColumn as well, also before its transaction.
bool PrepareFileNrMark(QString* error)
{
  DbError failure;
  if (PrepareTables(false, &failure))
    return true;
  *error = failure.message;
  return false;
}

// The lock lasts until the caller's transaction ends, and saves and deletes elsewhere wait for it
// meanwhile.
bool LockFileNrs(DbError* error) { return LockFileNrMark(error); }

// A number below the mark changes nothing. It belongs in the same transaction as the rows, so that
// both are kept or neither.
bool KeepFileNrsGiven(int highest, DbError* error) { return RaiseFileNrMark(highest, error); }

/*
 * Reads and writes the rows of the Password table for the user administration and for a user's
 * change of the own password. ReadUserAccount fills the fields, SaveUserAccount checks a request
 * step by step and then writes the row, and ChangeOwnPassword replaces only the digest. Both
 * changes return an outcome, for which a companion function gives the German message, empty on
 * success. Their checks come before the first write to the user's row, so a refused request leaves
 * it as it was.
 */
#include "shell/UserAccounts.h"

#include "common/data/DbTable.h"
#include "common/data/PasswordDigest.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"

namespace {
const QString kPassword = QStringLiteral("Password");
const QString kMismatch = QStringLiteral("Bestätigung des Paßworts ist inkorrekt!");
const QString kNotChanged = QStringLiteral("Das Paßwort konnte nicht geändert werden.");
const QString kEmptyPassword = QStringLiteral("Bitte ein Paßwort eingeben: ein leeres Paßwort ist nicht erlaubt.");

bool Flag(const QString& text) { return LeadingInt(text) != 0; }
QString FlagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The first column of every row of a query, trailing blanks cut.
QStringList ColumnTexts(const QString& sql)
{
  QStringList texts;
  CDbTable table;
  if (!table.Query(sql, true))
    return texts;
  // The query already stands on its first row, so NotFound() is asked once and Next() does the
  // rest; an empty result skips the loop.
  for (bool row = !table.NotFound(); row; row = table.Next())
    texts << CutTrailingBlanks(table.GetFieldValue(0));
  return texts;
}

// The columns reception and access are not made by every installation's
// schema: they are read and written only where the table has them.
QStringList PasswordColumns()
{
  QStringList columns;
  theDatabase.DescribeTable(QStringLiteral("password"), &columns);
  return columns;
}

// The rec_num of another row than recNo with that user name, or 0 (the
// server compares names without regard to case and trailing blanks).
int OtherUserRow(CDbTable& users, const QString& name, int recNo)
{
  // The first match may be the user's own row, so the search goes on until a row with another
  // rec_num turns up. With recNo 5 and matching rows 5 and 9 the result is 9; with row 5 alone it
  // is 0.
  if (!users.Seek(name))
    return 0;
  do {
    const int row = users.GetField(QStringLiteral("rec_num")).toInt();
    if (row != recNo)
      return row;
  } while (users.Next());
  return 0;
}

// The values of the row that the dialog's fields decide.
FieldValues AccountValues(const UserAccount& account, const QStringList& columns)
{
  FieldValues values{
    {QStringLiteral("User"), account.user},
    {QStringLiteral("Lang"), account.language},
    {QStringLiteral("level"), QString::number(account.level)},
    {QStringLiteral("leveltype"), QString::number(account.levelType)},
    {QStringLiteral("directStore"), FlagText(account.directStore)},
    {QStringLiteral("Group"), account.group},
  };
  if (columns.contains(QLatin1String("reception")))
    values.emplace_back(QStringLiteral("reception"), FlagText(account.reception));
  if (columns.contains(QLatin1String("access")))
    values.emplace_back(QStringLiteral("access"), FlagText(account.access));
  // An empty PersId is left out of the values, so an update does not touch the column and the user
  // keeps the person assigned before.
  if (!account.persId.isEmpty())
    values.emplace_back(QStringLiteral("PersId"), account.persId);
  return values;
}

void SetWebTerminal(const QString& fileNr, bool allowed)
{
  const QString number = fileNr.trimmed();
  // The number goes into the SQL text without quotes, so anything but a plain integer ends here.
  if (!IsPlainInteger(number))
    return;
  CDbTable persons;
  // The column holds the opposite of the flag: allowed writes 0, not allowed writes 1.
  // PersonWebTerminal reads it the same way round.
  persons.ExecuteSql(QStringLiteral("update PersStam set offline='%1' where filenr=%2").arg(allowed ? 0 : 1).arg(number));
}
} // namespace

QStringList UserNames() { return ColumnTexts(QStringLiteral("select User from Password order by User")); }

bool ReadUserAccount(const QString& name, UserAccount& account, QString& storedDigest)
{
  CDbTable users;
  // When this fails, account and storedDigest keep what the caller passed in.
  if (name.isEmpty() || !users.Open(kPassword) || !users.Seek(name))
    return false;
  account.user = CutTrailingBlanks(users.GetField(QStringLiteral("User")));
  account.group = LeadingInt(users.GetField(QStringLiteral("Group")));
  account.persId = users.GetField(QStringLiteral("PersId")).trimmed();
  account.language = LeadingInt(users.GetField(QStringLiteral("Lang")));
  // A value outside the range is pulled to the nearer end: level 0 becomes 1 and level 9 becomes
  // 5.
  account.level = qBound(1, LeadingInt(users.GetField(QStringLiteral("level"))), 5);
  account.levelType = qBound(0, LeadingInt(users.GetField(QStringLiteral("leveltype"))), 1);
  account.directStore = Flag(users.GetField(QStringLiteral("directStore")));
  account.reception = Flag(users.GetField(QStringLiteral("reception")));
  account.access = Flag(users.GetField(QStringLiteral("access")));
  // Passed on uncut, because PasswordPlaceholder pads to the stored length.
  storedDigest = users.GetField(kPassword);
  return true;
}

QString PasswordPlaceholder(const QString& storedDigest)
{
  // Hashing the digest once more keeps the stored value itself out of the edits. leftJustified
  // only pads here; it does not shorten a longer result.
  return HashPassword(CutTrailingBlanks(storedDigest)).leftJustified(storedDigest.size(), QLatin1Char(' '));
}

std::array<QString, 6> LanguageNames()
{
  std::array<QString, 6> names;
  CDbTable texts;
  if (!texts.Open(QStringLiteral("StaticID")) || !texts.Seek(QStringLiteral("LANGUAGE")))
    return names;
  names[0] = CutTrailingBlanks(texts.GetField(QStringLiteral("Text")));
  // Index n belongs to column Lang n, so an index into the array is also a value for
  // UserAccount::language.
  for (int n = 1; n <= 5; ++n)
    names[n] = CutTrailingBlanks(texts.GetField(QStringLiteral("Lang%1").arg(n)));
  return names;
}

int LanguageNumber(const std::array<QString, 6>& names, const QString& chosen)
{
  // Counting down lets the highest number win when two languages share a name. An empty choice is
  // excluded, as it would otherwise match a language without a name.
  for (int n = 5; n >= 1; --n)
    if (!chosen.isEmpty() && names[n] == chosen)
      return n;
  return 0;
}

QStringList PasswordGroupNames() { return ColumnTexts(QStringLiteral("Select name from Passgrp order by name")); }

QString PasswordGroupName(int group)
{
  CDbTable groups;
  if (!groups.Query(QStringLiteral("Select * from Passgrp where sgroup = %1").arg(group), true) || groups.NotFound())
    return QString();
  return CutTrailingBlanks(groups.GetField(QStringLiteral("Name")));
}

int PasswordGroupNumber(const QString& name)
{
  CDbTable groups;
  // The index is set before Seek, so that the group is looked up by its name.
  if (!groups.Open(QStringLiteral("Passgrp")) || !groups.SetIndex(QStringLiteral("TName")) || !groups.Seek(name))
    return 0;
  return LeadingInt(groups.GetField(QStringLiteral("Group")));
}

std::vector<PersonChoice> PersonChoices()
{
  std::vector<PersonChoice> persons;
  CDbTable table;
  if (!table.Query(QStringLiteral("Select name, filenr from PersStam order by name, filenr"), true))
    return persons;
  for (bool row = !table.NotFound(); row; row = table.Next())
    persons.push_back({table.GetField(QStringLiteral("filenr")).trimmed(),
                       CutTrailingBlanks(table.GetField(QStringLiteral("name")))});
  return persons;
}

std::optional<bool> PersonWebTerminal(const QString& fileNr)
{
  const QString number = fileNr.trimmed();
  CDbTable table;
  // A number that is no integer, a failed query and a missing person all give the same empty
  // result.
  if (!IsPlainInteger(number)
      || !table.Query(QStringLiteral("Select name,offline from PersStam where filenr = ") + number, true)
      || table.NotFound())
    return std::nullopt;
  return LeadingInt(table.GetField(QStringLiteral("offline"))) == 0;
}

UserSaveOutcome SaveUserAccount(const UserSaveRequest& request)
{
  if (request.password != request.confirmation)
    return UserSaveOutcome::Mismatch;
  if (request.account.user.trimmed().isEmpty())
    return UserSaveOutcome::EmptyName;
  // For an existing user the edits may hold just the placeholder; unless passwordChanged is set,
  // their text is not hashed and the stored digest stays.
  const bool newDigest = request.adding || request.passwordChanged;
  // A password of blanks only is empty after the cut and is refused by the next check.
  const QString password = CutTrailingBlanks(request.password);
  if (newDigest && password.isEmpty())
    return UserSaveOutcome::EmptyPassword;
  // A user without a group would see an empty menu.
  if (PasswordGroupName(request.account.group).isEmpty())
    return UserSaveOutcome::NoGroup;
  CDbTable users;
  if (!OpenOrCreateTable(users, kPassword))
    return UserSaveOutcome::NoTable;
  // 0 stands for a row that does not exist yet: when adding, no match is taken for the user's own
  // row.
  int recNo = 0;
  if (!request.adding) {
    // The row is sought by the name in the list, since the name in the account may just have been
    // edited. Its rec_num then identifies it for the rest of the save.
    if (request.listName.isEmpty() || !users.Seek(request.listName))
      return UserSaveOutcome::NotFound;
    recNo = users.GetField(QStringLiteral("rec_num")).toInt();
  }
  if (OtherUserRow(users, request.account.user, recNo) != 0)
    return UserSaveOutcome::NameTaken;

  FieldValues values = AccountValues(request.account, PasswordColumns());
  if (newDigest) {
    const QString digest = GetPasswordHash(password);
    // Without this check a failed hash would be stored as an empty password column.
    if (digest.isEmpty())
      return UserSaveOutcome::NoTable;
    values.emplace_back(kPassword, digest);
  }
  bool written = false;
  if (request.adding) {
    values.emplace_back(QStringLiteral("Enabled"), QStringLiteral("T"));
    written = users.AppendRow(values);
  } else {
    // OtherUserRow has moved the table to other rows while it looked for the name, so the user's
    // row is fetched again by its number before the update.
    written = users.GoToRecNo(recNo) && users.UpdateRow(values);
  }
  if (!written)
    return UserSaveOutcome::NoTable;
  // Comes after the row is written, so a failed save leaves the person's permission alone.
  if (!request.account.persId.isEmpty())
    SetWebTerminal(request.account.persId, request.webTerminal);
  return UserSaveOutcome::Saved;
}

QString UserSaveMessage(UserSaveOutcome outcome)
{
  switch (outcome) {
  case UserSaveOutcome::Mismatch:
    return kMismatch;
  case UserSaveOutcome::NoTable:
    return kNotChanged;
  case UserSaveOutcome::NotFound:
    return QStringLiteral("Benutzer wurde nicht gefunden !");
  case UserSaveOutcome::EmptyName:
    return QStringLiteral("Bitte einen Benutzernamen eingeben.");
  case UserSaveOutcome::NameTaken:
    return QStringLiteral("Dieser Benutzername ist bereits vergeben.");
  case UserSaveOutcome::EmptyPassword:
    return kEmptyPassword;
  case UserSaveOutcome::NoGroup:
    return QStringLiteral("Es gibt keine Paßwortgruppe für den Benutzer.\n"
                          "Bitte zuerst unter \"Paßwortgruppen\" eine Gruppe anlegen und wählen.");
  case UserSaveOutcome::Saved:
    break;
  }
  return QString();
}

bool DeleteUserAccount(const QString& name)
{
  CDbTable users;
  // The chain stops at the first failure, so Delete runs only on a row that Seek has found.
  return !name.isEmpty() && users.Open(kPassword) && users.Seek(name) && users.Delete(true);
}

PasswordChangeOutcome ChangeOwnPassword(const QString& user, const QString& current, const QString& newPassword,
                                        const QString& confirmation)
{
  if (newPassword != confirmation)
    return PasswordChangeOutcome::Mismatch;
  if (newPassword.isEmpty())
    return PasswordChangeOutcome::EmptyPassword;
  CDbTable users;
  if (!OpenOrCreateTable(users, kPassword))
    return PasswordChangeOutcome::NoTable;
  if (user.isEmpty() || !users.Seek(user))
    return PasswordChangeOutcome::NoAccount;
  // The stored column may be padded with blanks, which would spoil the comparison; the typed
  // password is hashed as it is.
  if (CutTrailingBlanks(users.GetField(kPassword)) != HashPassword(current))
    return PasswordChangeOutcome::WrongPassword;
  const QString digest = GetPasswordHash(newPassword);
  // The table still stands on the row found above, so the new digest goes to the account whose
  // password was just proven.
  if (digest.isEmpty() || !users.UpdateRow({{kPassword, digest}}))
    return PasswordChangeOutcome::NoTable;
  return PasswordChangeOutcome::Changed;
}

QString PasswordChangeMessage(PasswordChangeOutcome outcome)
{
  switch (outcome) {
  case PasswordChangeOutcome::Mismatch:
    return kMismatch;
  case PasswordChangeOutcome::EmptyPassword:
    return kEmptyPassword;
  case PasswordChangeOutcome::NoTable:
    return kNotChanged;
  case PasswordChangeOutcome::NoAccount:
    return QStringLiteral("Ihr Account ist nicht vorhanden");
  case PasswordChangeOutcome::WrongPassword:
    return QStringLiteral("Das eingegebene Paßwort ist falsch.");
  case PasswordChangeOutcome::Changed:
    break;
  }
  return QString();
}

/*
 * Keeps the table of approval substitutes and lists the persons who can be picked for it.
 * StoreSubstitution does not create the table, so EnsureSubstitutionTable has to run before it on
 * a database without one; ReadSubstitutions returns no rules in that case. Approvers are handled
 * as numbers in both directions, which makes the hash key independent of how the number was
 * stored.
 */
#include "personnel/Substitutions.h"

namespace {
QString Text(const std::optional<QString>& value) { return value.value_or(QString()).trimmed(); }
} // namespace

std::vector<ActivePerson> ReadActivePersons()
{
  std::vector<ActivePerson> persons;
  Snapshot rows;
  // A person without a Disabled value is active.
  if (!theDatabase.Query(
        QStringLiteral("SELECT filenr, name FROM persstam WHERE COALESCE(disabled, 'F')='F' ORDER BY name, rec_num"),
        rows))
    return persons;
  for (const auto& row : rows.rows)
    persons.push_back({Text(row[0]), row[1].value_or(QString())});
  return persons;
}

bool EnsureSubstitutionTable(DbError* error)
{
  return theDatabase.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS substitution (rec_num INT AUTO_INCREMENT "
                                            "PRIMARY KEY, persid INT, substitution INT, todate INT, "
                                            "INDEX persid (persid))"),
                             error);
}

QHash<QString, SubstitutionRule> ReadSubstitutions()
{
  QHash<QString, SubstitutionRule> rules;
  Snapshot rows;
  // The table is used as it stands: no column beyond the three is assumed.
  if (!theDatabase.Query(QStringLiteral("SELECT s.persid, s.substitution, s.todate, (SELECT p.name FROM persstam p "
                                        "WHERE p.filenr=s.substitution ORDER BY p.rec_num LIMIT 1) FROM substitution s"),
                         rows))
    return rules;
  for (const auto& row : rows.rows) {
    // A stored "0042" gets the key "42", so a lookup must use the number in this plain form.
    const QString approver = QString::number(Text(row[0]).toLongLong());
    // The first row returned for an approver is kept; further ones are ignored.
    if (!rules.contains(approver))
      rules.insert(approver, {Text(row[1]), row[3].value_or(QString()), Text(row[2])});
  }
  return rules;
}

bool StoreSubstitution(const QString& approver, const QString& substitute, const QString& toDate, DbError* error)
{
  // Returns before the database is touched, with error left as it was.
  if (!IsPlainInteger(approver) || (!substitute.isEmpty() && !IsPlainInteger(substitute)))
    return false;
  // Compared as numbers, so "7" and "07" are one person, and naming oneself removes the rule.
  const bool remove = substitute.isEmpty() || substitute.toLongLong() == approver.toLongLong();
  return RunInTransaction([&] {
    Snapshot rows;
    // The lock lasts until the transaction ends, so a second writer cannot change or delete the
    // row between this look and the statement chosen from it.
    if (!theDatabase.Query(QStringLiteral("SELECT persid FROM substitution WHERE persid=? FOR UPDATE"),
                           {approver.toLongLong()}, rows, error))
      return false;
    if (remove)
      return rows.rows.empty()
             || theDatabase.Execute(QStringLiteral("DELETE FROM substitution WHERE persid=?"), {approver.toLongLong()},
                                    error);
    // The day is stored as a number here and in the insert: "20250131" becomes 20250131, an empty
    // text 0.
    if (!rows.rows.empty())
      return theDatabase.Execute(QStringLiteral("UPDATE substitution SET substitution=?, todate=? WHERE persid=?"),
                                 {substitute.toLongLong(), toDate.toLongLong(), approver.toLongLong()}, error);
    return theDatabase.Execute(QStringLiteral("INSERT INTO substitution (persid, substitution, todate) VALUES (?, ?, ?)"),
                               {approver.toLongLong(), substitute.toLongLong(), toDate.toLongLong()}, error);
  });
}

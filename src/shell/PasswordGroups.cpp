/*
 * Checks, saves, deletes and numbers the password groups. CheckPasswordGroup belongs before
 * SavePasswordGroup, which reads the number in the same way but does not test it for 0. Saving
 * spreads the rights digits over five strings of 100 characters and collects column names and SQL
 * values in two parallel lists, from which either an UPDATE or an INSERT is built.
 */
#include "shell/PasswordGroups.h"

#include "common/data/AccessRights.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"

#include <array>

namespace {
constexpr int kFields = 5;

// Position of the key's digit in the rights strings, or -1.
int DigitPosition(const QString& key)
{
  const int position = AccessPosition(key).value_or(-1);
  // Valid positions are 0 to 499, which keeps the division by 100 in SavePasswordGroup inside its
  // arrays.
  return position >= 0 && position < 100 * kFields ? position : -1;
}

QString FilterGroupCode(const QString& name)
{
  CDbTable groups;
  if (!groups.Open(QStringLiteral("GroupDef")) || !groups.SetIndex(QStringLiteral("TName")) || !groups.Seek(name))
    return QString();
  return groups.GetField(QStringLiteral("Code"));
}
} // namespace

QString CheckPasswordGroup(const PasswordGroup& group)
{
  if (group.name.trimmed().isEmpty())
    return QStringLiteral("Bezeichner eingeben!!!");
  // A text without a leading number is refused here just like a typed 0.
  if (LeadingInt(group.number.trimmed()) == 0)
    return QStringLiteral("Fehlerhafte Sortiernummer!!!");
  return QString();
}

int SavePasswordGroup(const PasswordGroup& group, const std::vector<RightRow>& rights)
{
  CDbTable table;
  if (!OpenOrCreateTable(table, QStringLiteral("Passgrp")))
    return -1;
  const int number = LeadingInt(group.number.trimmed());
  // The value both selects the statement below and is what the caller gets back on success.
  const int result = table.SeekInt(number) ? 1 : 0;

  std::array<QString, kFields> fields;
  fields.fill(QString(100, QLatin1Char('1')));
  std::array<bool, kFields> listed{};
  for (const RightRow& row : rights) {
    const int position = DigitPosition(row.key);
    if (position < 0)
      continue;
    // Position 234 is character 34 of fields[2], which is stored in column Field3. The digit must
    // lie between 0 and 9 to give a digit character; circle 2 with level 1 gives 7.
    fields[position / 100][position % 100] = QChar(QLatin1Char('0' + row.digit));
    listed[position / 100] = true;
  }
  // Each column added here needs its value added to values in the same order, already in SQL form,
  // because the two lists are joined by position.
  QStringList columns{QStringLiteral("sgroup"), QStringLiteral("Name"), QStringLiteral("slimit")};
  QStringList values{QString::number(number), SqlLiteral(group.name), QString::number(group.scope)};
  const QString filterGroup = group.scope == 1 ? FilterGroupCode(group.filterGroup) : QString();
  if (!filterGroup.isEmpty()) {
    columns << QStringLiteral("Department");
    values << SqlLiteral(filterGroup);
  }
  for (int field = 0; field < kFields; ++field) {
    // A field in which no listed key falls is left out of the statement, so an update keeps its
    // stored digits.
    if (!listed[field])
      continue;
    columns << QStringLiteral("Field%1").arg(field + 1);
    values << SqlLiteral(fields[field]);
  }
  QString sql;
  if (result == 1) {
    QStringList assignments;
    for (qsizetype i = 0; i < columns.size(); ++i)
      assignments << QStringLiteral("`%1`=%2").arg(columns[i], values[i]);
    sql = QStringLiteral("UPDATE passgrp SET ") + assignments.join(QLatin1Char(','))
          + QStringLiteral(" WHERE sgroup=") + QString::number(number);
  } else {
    sql = QStringLiteral("INSERT INTO passgrp (`") + columns.join(QStringLiteral("`,`")) + QStringLiteral("`) VALUES (")
          + values.join(QLatin1Char(',')) + QLatin1Char(')');
  }
  return table.ExecuteSql(sql) ? result : -1;
}

DeleteOutcome DeletePasswordGroup(const QString& number)
{
  // The number goes into the SQL text below without quotes, so anything but a plain integer ends
  // here.
  if (!IsPlainInteger(number.trimmed()))
    return DeleteOutcome::NotFound;
  CDbTable users;
  // Membership is looked up before the delete, since a deleted group would leave its users
  // pointing at a missing row.
  if (users.Query(QStringLiteral("select rec_num from password where sgroup=") + number.trimmed(), true)
      && !users.NotFound())
    return DeleteOutcome::InUse;
  CDbTable table;
  if (!table.Open(QStringLiteral("Passgrp")) || !table.Seek(number.trimmed()))
    return DeleteOutcome::NotFound;
  return table.Delete(true) ? DeleteOutcome::Deleted : DeleteOutcome::NotFound;
}

int NextPasswordGroupNumber()
{
  CDbTable table;
  if (!table.Query(QStringLiteral("select max(sgroup) as top from passgrp"), true) || table.NotFound())
    return 1;
  // With 7 as the highest number the new group gets 8.
  return LeadingInt(table.GetField(QStringLiteral("top"))) + 1;
}

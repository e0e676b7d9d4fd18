/*
 * Keeps one remark per person, day and author in a table picked by the year of the day. Reading
 * and storing both begin by turning the date into a table name and give up when that comes back
 * empty. A year without a table reads as no comments, while storing creates the table first. Both
 * find the author's row through the same condition and the lowest rec_num, so the text shown is
 * the one a later store overwrites.
 */
#include "personnel/ChangeComments.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

#include <algorithm>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The author's rows of the day; the author compares exactly, so an author
// without a person number never finds another's comment.
const QString kOwnCondition = QStringLiteral(" WHERE `persid` = ? AND `cmtdate` = ? AND `cmtfrom` = ?");
} // namespace

// The name is pasted into the SQL text, not bound, so the digit test also keeps other characters
// out of the statement. "20240315" gives "chmsg2024"; month and day are not checked against the
// calendar.
QString CommentTableName(const QString& date)
{
  const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  if (date.size() != 8 || !std::all_of(date.begin(), date.end(), digit))
    return QString();
  return QStringLiteral("chmsg") + date.left(4);
}

DayComments ReadDayComments(const QString& persId, const QString& date, const QString& author)
{
  DayComments comments;
  const QString table = CommentTableName(date);
  if (table.isEmpty() || !theDatabase.DescribeTable(table))
    return comments;
  Snapshot own;
  const QString ownSql = QStringLiteral("SELECT `remark` FROM %1").arg(table) + kOwnCondition
                       + QStringLiteral(" ORDER BY `rec_num` LIMIT 1");
  if (theDatabase.Query(ownSql, {persId, date, author}, own) && !own.rows.empty())
    comments.own = own.rows[0][0].value_or(QString());
  // The left join keeps remarks whose author matches no filenr; their name is null and the remark
  // then stands without a heading line.
  Snapshot others;
  const QString sql = QStringLiteral("SELECT s.`name`, c.`remark` FROM %1 c"
                                     " LEFT JOIN persstam s ON CAST(s.`filenr` AS CHAR) = c.`cmtfrom`"
                                     " WHERE c.`persid` = ? AND c.`cmtdate` = ? AND c.`cmtfrom` <> ?"
                                     " ORDER BY c.`rec_num`")
                          .arg(table);
  // A failure here still returns the own text read above, with the others left empty.
  if (!theDatabase.Query(sql, {persId, date, author}, others))
    return comments;
  for (const auto& row : others.rows) {
    if (row[0])
      comments.others += row[0]->trimmed() + QStringLiteral(":") + kCrLf;
    comments.others += row[1].value_or(QString()) + kCrLf;
  }
  return comments;
}

CommentStore StoreDayComment(const QString& persId, const QString& date, const QString& author, const QString& text)
{
  // Checked before the table is opened, so a text that is too long does not create a year's table
  // either.
  if (text.size() > kCommentMaxLength)
    return CommentStore::TooLong;
  const QString table = CommentTableName(date);
  CDbTable comments;
  if (table.isEmpty() || !OpenOrCreateTable(comments, table))
    return CommentStore::NotStored;
  const SqlParams key{persId, date, author};
  bool written = false;
  // An empty text deletes all rows that match the key, whereas the update below touches only the
  // first one.
  if (text.isEmpty()) {
    written = theDatabase.Execute(QStringLiteral("DELETE FROM %1").arg(table) + kOwnCondition, key);
  } else {
    Snapshot found;
    const QString find = QStringLiteral("SELECT `rec_num` FROM %1").arg(table) + kOwnCondition
                       + QStringLiteral(" ORDER BY `rec_num` LIMIT 1");
    if (!theDatabase.Query(find, key, found))
      return CommentStore::NotStored;
    if (found.rows.empty())
      written = theDatabase.Execute(
          QStringLiteral("INSERT INTO %1 (`persid`, `cmtdate`, `cmtfrom`, `remark`) VALUES (?, ?, ?, ?)").arg(table),
          {persId, date, author, text});
    else
      written = theDatabase.Execute(QStringLiteral("UPDATE %1 SET `remark` = ? WHERE `rec_num` = ?").arg(table),
                                    {text, found.rows[0][0].value_or(QString())});
  }
  return written ? CommentStore::Stored : CommentStore::NotStored;
}

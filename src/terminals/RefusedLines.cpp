/*
 * Remembers refused booking lines in the database and recognises the file that later brings just
 * the lines a refusal named. RecordRefusal stores a key made from the named lines;
 * FindFollowedRefusal makes the same key from all lines of a new file and looks for it under the
 * name. What it finds is handed to FollowRefusal, which checks it again under a lock and then
 * settles the refusal.
 */
#include "terminals/RefusedLines.h"

#include "common/data/Database.h"
#include "terminals/BookingFolder.h"
#include "terminals/StoredLines.h"

namespace {
// The key of a file that holds lines of these checksums, whatever their line ends.
QString MendOf(const QList<CLineSums>& sums, const QList<qsizetype>& numbers)
{
  QByteArray texts;
  for (const qsizetype number : numbers)
    texts += sums[number - 1][0];
  return Checksum(texts);
}
} // namespace

bool RecordRefusal(const QString& nameKey, const CRefusedRow& row, const QByteArray& lines,
                   const QList<qsizetype>& named)
{
  const QString refused = Checksum(lines);
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT 1 FROM importedrefusal WHERE `PathKey` = ? AND `Size` = ? AND "
                                        "`Checksum` = ? AND `Refused` = ?"),
                         {row.key, row.size, row.checksum, refused}, rows))
    return true;
  // A row with the same stored part and the same refused lines means that this was said before. If
  // either has changed, the refusal is new and is written below.
  if (!rows.rows.empty())
    return false;
  theDatabase.Execute(QStringLiteral("REPLACE INTO importedrefusal (`PathKey`, `NameKey`, `Mend`, `Size`, `Checksum`, "
                                     "`Refused`, `LineSums`) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {row.key, nameKey, MendOf(SumsOfLines(LinesOf(lines)), named), row.size, row.checksum, refused,
                       LineSumsOf(lines)});
  return true;
}

bool FindFollowedRefusal(const QString& nameKey, const QByteArray& lines, std::optional<CFollowedRefusal>& followed)
{
  // Cleared first, so that a caller's older value does not outlast a failed query or a search
  // without a match.
  followed.reset();
  const QList<CLineSums> sums = SumsOfLines(LinesOf(lines));
  // A file without lines would get the key of a refusal that named no lines.
  if (sums.isEmpty())
    return true;
  Snapshot rows;
  // The join requires the take's size and checksum to be those of the time of the refusal; a take
  // that was stored into since no longer matches.
  if (!theDatabase.Query(QStringLiteral("SELECT r.`PathKey`, r.`Size`, r.`Checksum`, r.`Refused`, r.`LineSums` "
                                        "FROM importedrefusal r JOIN importedtake t ON t.`PathKey` = r.`PathKey` "
                                        "WHERE r.`NameKey` = ? AND r.`Mend` = ? AND t.`NameKey` = r.`NameKey` AND "
                                        "t.`Size` = r.`Size` AND t.`Checksum` = r.`Checksum` LIMIT 1"),
                         {nameKey, MendOf(sums, FirstLineNumbers(sums.size()))}, rows))
    return false;
  if (!rows.rows.empty()) {
    const auto& row = rows.rows[0];
    followed = CFollowedRefusal{{row[0].value_or(QString()), row[1].value_or(QString()).toLongLong(),
                                 row[2].value_or(QString())},
                                row[3].value_or(QString()), row[4].value_or(QString())};
  }
  return true;
}

bool FollowRefusal(const CFollowedRefusal& followed, const QString& ownKey)
{
  const CRefusedRow& row = followed.row;
  Snapshot rows;
  // The state may have changed since FindFollowedRefusal read it, so it is compared again, and FOR
  // UPDATE holds the rows until the transaction ends.
  if (!theDatabase.Query(QStringLiteral("SELECT 1 FROM importedrefusal r JOIN importedtake t ON t.`PathKey` = "
                                        "r.`PathKey` WHERE r.`PathKey` = ? AND r.`Refused` = ? AND t.`Size` = ? AND "
                                        "t.`Checksum` = ? FOR UPDATE"),
                         {row.key, followed.refused, row.size, row.checksum}, rows)
      || rows.rows.empty())
    return false;
  // The line sums begin with the size of the refused lines: "120:" and the checksums give 120.
  const qint64 refusedSize = followed.lineSums.section(QLatin1Char(':'), 0, 0).toLongLong();
  // The refusal is deleted only after the update succeeded, or at once for the file's own row.
  return (row.key == ownKey
          || theDatabase.Execute(QStringLiteral("UPDATE importedtake SET `Size` = ?, `Checksum` = ?, `LineSums` = ? "
                                                "WHERE `PathKey` = ?"),
                                 {refusedSize, followed.refused, followed.lineSums, row.key}))
         && theDatabase.Execute(QStringLiteral("DELETE FROM importedrefusal WHERE `PathKey` = ?"), {row.key});
}

/*
 * Keeps a person's finger templates as text cut into chunk columns of an Enrolls row. Storing and
 * clearing share one helper that lists the columns of a slot, so both always cover the whole slot.
 * Storing locks the person's row, or finds that none exists, and then updates or inserts within
 * the same transaction. Reading judges from the first three chunks whether a slot is in use and
 * does not return the template.
 */
#include "personnel/FingerTemplates.h"

#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"

#include <QStringList>

namespace {
const QString kEnrolls = QStringLiteral("Enrolls");

bool IsBlankLead(const QString& chunk) { return chunk.startsWith(QLatin1String("   ")); }

// The slot's chunk columns as "`EnrollSC`=?" with the template's parts.
void SlotAssignments(int slot, const QString& text, QStringList& assignments, SqlParams& params)
{
  // The loop runs over all chunks of the slot, not just those the text fills. Past its end mid
  // gives an empty string, so a shorter template leaves no remains of a longer one, and an empty
  // text clears the slot.
  for (int chunk = 0; chunk < TemplateChunks(slot); ++chunk) {
    assignments << QStringLiteral("`%1`=?").arg(TemplateColumn(slot, chunk));
    params << text.mid(chunk * kTemplateChunk, kTemplateChunk);
  }
}

// The rec_num of the person's row, locked against a second writer
// appending one too; -1 when there is none.
bool LockEnrollsRow(const QString& fileNr, int& recNo)
{
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT rec_num FROM Enrolls WHERE `ID`=? ORDER BY rec_num LIMIT 1 FOR UPDATE"),
                         {fileNr}, rows))
    return false;
  // -1 marks a missing row, so callers test for recNo >= 0.
  recNo = rows.rows.empty() || !rows.rows.front()[0] ? -1 : rows.rows.front()[0]->toInt();
  return true;
}
} // namespace

// Slot 0 has one chunk more than the others: its columns run from Enroll00 to Enroll06, those of
// slot 1 from Enroll10 to Enroll15.
int TemplateChunks(int slot) { return slot == 0 ? 7 : 6; }

int TemplateCapacity(int slot) { return TemplateChunks(slot) * kTemplateChunk; }

QString TemplateColumn(int slot, int chunk) { return QStringLiteral("Enroll%1%2").arg(slot).arg(chunk); }

// A chunk that begins with three blanks counts as empty whatever follows them. One other chunk
// with text is enough to make the slot filled.
bool IsSlotFilled(const QString& chunk0, const QString& chunk1, const QString& chunk2)
{
  QString joined;
  for (const QString* chunk : {&chunk0, &chunk1, &chunk2})
    if (!IsBlankLead(*chunk))
      joined += *chunk;
  return !joined.isEmpty();
}

std::array<bool, kFingerSlots> ReadFilledSlots(const QString& fileNr)
{
  std::array<bool, kFingerSlots> filled{};
  Snapshot rows;
  if (!theDatabase.DescribeTable(kEnrolls)
      || !theDatabase.Query(QStringLiteral("SELECT * FROM Enrolls WHERE `ID`=? ORDER BY rec_num LIMIT 1"),
                            {fileNr.trimmed()}, rows)
      || rows.rows.empty())
    return filled;
  const auto chunk = [&](int slot, int index) {
    const int column = rows.ColumnIndex(TemplateColumn(slot, index));
    // A column the table lacks reads as an empty chunk, as does a null value.
    return column < 0 ? QString() : rows.rows.front()[column].value_or(QString());
  };
  for (int slot = 0; slot < kFingerSlots; ++slot)
    filled[slot] = IsSlotFilled(chunk(slot, 0), chunk(slot, 1), chunk(slot, 2));
  return filled;
}

TemplateStore StoreFingerTemplate(const QString& fileNr, int slot, const QString& text)
{
  if (text.size() > TemplateCapacity(slot))
    return TemplateStore::TooLong;
  // An empty text writes nothing and leaves an earlier template in place; removing one is the task
  // of ClearFingerTemplate.
  if (text.isEmpty())
    return TemplateStore::Stored;
  CDbTable table;
  if (!OpenOrCreateTable(table, kEnrolls))
    return TemplateStore::Failed;
  const QString id = fileNr.trimmed();
  const bool stored = RunInTransaction([&] {
    int recNo = -1;
    if (!LockEnrollsRow(id, recNo))
      return false;
    QStringList assignments;
    SqlParams params;
    SlotAssignments(slot, text, assignments, params);
    if (recNo >= 0) {
      // Parameters follow the order of the placeholders: the rec_num comes last in the UPDATE,
      // while the INSERT below needs the ID in front of the chunks.
      params << recNo;
      return theDatabase.Execute(QStringLiteral("UPDATE Enrolls SET %1 WHERE rec_num=?").arg(assignments.join(u',')),
                                 params);
    }
    params.prepend(id);
    return theDatabase.Execute(
      QStringLiteral("INSERT INTO Enrolls SET `ID`=?,%1").arg(assignments.join(u',')), params);
  });
  return stored ? TemplateStore::Stored : TemplateStore::Failed;
}

bool ClearFingerTemplate(const QString& fileNr, int slot)
{
  // Without the table there is no template to clear, which counts as success.
  if (!theDatabase.DescribeTable(kEnrolls))
    return true;
  QStringList assignments;
  SqlParams params;
  SlotAssignments(slot, QString(), assignments, params);
  params << fileNr.trimmed();
  // This reaches each row with the person's ID, while storing and reading use only the one with
  // the lowest rec_num.
  return theDatabase.Execute(QStringLiteral("UPDATE Enrolls SET %1 WHERE `ID`=?").arg(assignments.join(u',')), params);
}

// Clockings of an outside attendance database (its table CHECKINOUT) become
// bookings here. A row is stored first, with a mark of its id in the same
// transaction, and only then deleted outside by its bound id; a row found
// again whose id is marked (the delete never came) is only deleted.

#include "terminals/TermBase.h"

#include "common/data/CalcQueue.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"
#include "platform/MessageBox.h"

namespace {
// The ids stored here and not yet deleted outside, per data source.
bool EnsureOutsideMarkTable()
{
  // Runs at each import and leaves an existing table as it is. The two-column primary key matters:
  // a second mark for the same source and id fails, and StoreClocking relies on that.
  return theDatabase.Execute(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS checkinoutmark (`DataSource` VARCHAR(100) NOT NULL, `RowId` VARCHAR(40) NOT NULL, "
      "PRIMARY KEY (`DataSource`, `RowId`))"));
}

bool IsMarked(const QString& source, const QString& id)
{
  Snapshot rows;
  // A failed query also gives false, so the caller tries to store again. An existing mark then
  // makes StoreClocking's insert fail, and no second booking arises.
  return theDatabase.Query(QStringLiteral("SELECT 1 FROM checkinoutmark WHERE `DataSource` = ? AND `RowId` = ?"),
                           {source, id}, rows)
         && !rows.rows.empty();
}
} // namespace

struct COutsideClocking {
  QString id, userId, sensorId, date; // date YYYYMMDD
  // Minutes since midnight, 0 to 1439 once ReadClocking accepts the row.
  int minutes = -1;
  int mc = 0;
};

namespace {

// checktime as text: YYYY-MM-DD, a blank, then h:mm:ss or hh:mm:ss.
std::optional<COutsideClocking> ReadClocking(const Snapshot& rows, const std::vector<std::optional<QString>>& row)
{
  // A missing column and a NULL both read as empty text, so neither stops the import by itself.
  const auto text = [&](const char* name) {
    const int column = rows.ColumnIndex(QLatin1String(name));
    return column < 0 ? QString() : row[size_t(column)].value_or(QString()).trimmed();
  };
  COutsideClocking clocking;
  clocking.id = text("id");
  clocking.userId = text("userid");
  clocking.sensorId = text("sensorid");
  const QString checkTime = text("checktime");
  const QDate day = QDate::fromString(checkTime.section(QLatin1Char(' '), 0, 0), QStringLiteral("yyyy-MM-dd"));
  const QTime time = QTime::fromString(checkTime.section(QLatin1Char(' '), 1, 1).left(5).rightJustified(5, u'0'),
                                       QStringLiteral("hh:mm"));
  // Without an id the row could be neither marked nor deleted outside, so it is refused just like
  // one without a valid day or time.
  if (clocking.id.isEmpty() || !day.isValid() || !time.isValid())
    return std::nullopt;
  clocking.date = day.toString(QStringLiteral("yyyyMMdd"));
  // Seconds are dropped: 17:45:30 becomes 17 * 60 + 45 = 1065.
  clocking.minutes = time.hour() * 60 + time.minute();
  // Anything but "1", a missing checktype included, gives 0.
  clocking.mc = text("checktype") == QLatin1String("1") ? 5 : 0;
  return clocking;
}
} // namespace

// Returns 0 when the source cannot be opened or read or the tables here cannot be prepared. Single
// rows that fail are journalled and still give 1.
int CTermBase::ImportCheckInOut(const QString& dataSource)
{
  // The cut text both opens the source and keys its marks, so the same source given with trailing
  // blanks finds its earlier marks.
  const QString source = CutTrailingBlanks(dataSource);
  CDatabase outside;
  QString error;
  if (!outside.OpenOutside(source, &error)) {
    WriteLog(QStringLiteral("Datenbank konnte nicht geöffnet werden\r\n"));
    ShowMessage(error, MB_OK | MB_ICONSTOP);
    return 0;
  }
  Snapshot rows;
  if (!outside.Query(QStringLiteral("Select * from CHECKINOUT"), rows)) {
    WriteLog(QStringLiteral("Tabelle CheckInOut konnte nicht geöffnet werden\r\n"));
    return 0;
  }
  if (!EnsureOutsideMarkTable() || !EnsureCalcQueue())
    return 0;
  for (const auto& row : rows.rows) {
    const std::optional<COutsideClocking> clocking = ReadClocking(rows, row);
    if (!clocking) {
      WriteLog(JournalStamp() + QStringLiteral("CheckInOut: Zeile ohne lesbare Zeit übersprungen, id ")
               + (row.empty() ? QString() : row[0].value_or(QString())) + QStringLiteral("\r\n"));
      continue;
    }
    // A marked id skips the store and goes straight to the delete. A failed store leaves the
    // outside row for the next run.
    if (!IsMarked(source, clocking->id) && !StoreClocking(source, *clocking))
      continue;
    // If this fails the mark stays, which is what keeps the next run from booking the row twice.
    if (!outside.Execute(QStringLiteral("DELETE FROM CHECKINOUT WHERE id = ?"), {clocking->id})) {
      WriteLog(JournalStamp() + QStringLiteral("CheckInOut: id ") + clocking->id
               + QStringLiteral(" gespeichert, aber nicht gelöscht\r\n"));
      continue;
    }
    // Only after the outside delete succeeded: removing the mark earlier would let a row that is
    // still there be stored again.
    theDatabase.Execute(QStringLiteral("DELETE FROM checkinoutmark WHERE `DataSource` = ? AND `RowId` = ?"),
                        {source, clocking->id});
  }
  // Checked once after the loop, so one recalculation serves all rows of the run.
  if (QueuedRecalc) {
    QString lastPerson;
    RunQueuedRecalc(lastPerson, 0);
  }
  return 1;
}

bool CTermBase::StoreClocking(const QString& source, const COutsideClocking& clocking)
{
  QString person;
  QString card = clocking.userId;
  int inJob = 0;
  // The owner is looked up without leading zeros, while StoreBookingRow below gets the number as
  // it came.
  FindCardOwner(TrimLeadingZeros(card), person, inJob);
  CDbTable target;
  // No owner leads to Badbooks, otherwise the month's table: 20240305 goes to bk202403. This stays
  // before the transaction because creating a table in MySQL commits implicitly.
  if (!OpenOrCreateTable(target, person.isEmpty() ? QStringLiteral("Badbooks") : QStringLiteral("bk") + clocking.date.left(6)))
    return false;
  const FieldValues row{{QStringLiteral("Id"), 31},
                        {QStringLiteral("Mc"), clocking.mc},
                        {QStringLiteral("GsTn"), clocking.sensorId},
                        {QStringLiteral("GtTn"), QStringLiteral("1")},
                        {QStringLiteral("Date"), clocking.date},
                        {QStringLiteral("Time"), clocking.minutes},
                        {QStringLiteral("OrgTime"), clocking.minutes}};
  // Mark and booking must commit together: a mark alone would get the outside row deleted
  // unbooked, a booking alone would be repeated after a failed delete. The mark goes first, so a
  // duplicate id ends the step before anything is booked.
  const bool stored = RunInTransaction([&] {
    return theDatabase.Execute(QStringLiteral("INSERT INTO checkinoutmark (`DataSource`, `RowId`) VALUES (?, ?)"),
                               {source, clocking.id})
           && StoreBookingRow(clocking.userId, clocking.date, row);
  });
  if (!stored)
    WriteLog(JournalStamp() + QStringLiteral("CheckInOut: id ") + clocking.id
             + QStringLiteral(" konnte nicht gespeichert werden\r\n"));
  return stored;
}

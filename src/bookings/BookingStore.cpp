/*
 * Stores, changes and deletes single bookings and then recalculates the displayed day.
 * StoreBooking first prepares tables and looks up the function code, then passes a StoreUnit to
 * WriteStore, which does the row change and its journal row in one transaction. A listed row is
 * touched only after LockListedRow has found it unchanged under lock. The untilToday flag is
 * worked out from the codes before and after the change and handed to the engine; a write that did
 * not commit is not followed by a recalculation.
 */
#include "bookings/BookingStore.h"

#include "calc/RowValues.h"
#include "calc/TimeCalc.h"
#include "common/data/DbTable.h"
#include "common/data/TACommunicator.h"
#include "common/data/TableCatalog.h"
#include "common/data/TableColumns.h"
#include "personnel/ChangeLog.h"
#include "shell/DayBookingEdit.h"

namespace {
constexpr int kTypedStatus = -1;  // Sft of a booking stored by hand
constexpr int kCalcDone = 1;
constexpr int kCalcAfterToday = -5;

QString BookingTable(const QString& date) { return MonthTableName(QStringLiteral("bk"), date); }

// The first row of a query with one bound text; empty when none.
std::vector<std::optional<QString>> FirstRow(const QString& sql, const QString& value)
{
  Snapshot result;
  if (!theDatabase.QueryBound(sql, value, result) || result.rows.empty())
    return {};
  return result.rows.front();
}

QString Column(const std::vector<std::optional<QString>>& row, size_t column)
{
  return column < row.size() && row[column] ? row[column]->trimmed() : QString();
}

// A leading T marks a code that stays valid until the next booking. StoreBooking and DeleteBooking
// compare this property of two codes, not the codes themselves.
bool KeepsDayOpen(const QString& absValid3) { return absValid3.startsWith(QLatin1Char('T')); }

// AbsValid3 of a code as stored, whatever the code does; "F" when unknown.
QString StoredValidity(int code)
{
  const auto row = FirstRow(QStringLiteral("SELECT AbsValid3 FROM mcdef WHERE Code=? ORDER BY rec_num LIMIT 1"),
                            QString::number(code));
  return row.empty() ? QStringLiteral("F") : Column(row, 0);
}

bool PersonExists(const QString& person)
{
  return !FirstRow(QStringLiteral("SELECT FileNr FROM persstam WHERE FileNr=? LIMIT 1"), person).empty();
}

// The code of a name in a code table (Cost, Projects); empty for none.
QString CodeOfName(const char* table, const QString& name)
{
  // The table name goes into the SQL text and must come from a literal in this code; the name the
  // user chose is bound. An unknown name gives the same empty code as none.
  if (name.isEmpty())
    return QString();
  return Column(FirstRow(QStringLiteral("SELECT Code FROM %1 WHERE Name=? ORDER BY rec_num LIMIT 1")
                             .arg(QString::fromLatin1(table)),
                         name),
                0);
}

// The listed row, locked, while it still holds what the window read.
bool LockListedRow(CDbTable& bookings, const QString& person, const BookingItem& item, DayBookingEntry& stored)
{
  return LockUnchangedBooking(bookings, person, ListedEntry(item), item.recNo, stored);
}

// Older month tables lack Diff; adding it inside the transaction would
// commit half of it.
bool EnsureDiffColumn(const QString& table)
{
  QStringList columns;
  if (!theDatabase.DescribeTable(table, &columns))
    return false;
  if (columns.contains(QStringLiteral("diff")))
    return true;
  CDbTable bookings;
  return bookings.ExecuteSql(QStringLiteral("alter table %1 Add diff varchar(4)").arg(table));
}

bool TableReady(const QString& name)
{
  CDbTable table;
  return OpenOrCreateTable(table, name);
}

// Null stands for no selection, an index outside the list and an entry without a stored row alike.
// The pointer leads into day.bookings and is valid only as long as that list is.
const BookingItem* SelectedRow(const ListedDay& day)
{
  if (day.selected < 0 || day.selected >= static_cast<int>(day.bookings.size()))
    return nullptr;
  const BookingItem& item = day.bookings[day.selected];
  return item.HasRow() ? &item : nullptr;
}

// The function code's values for the row: Code and AbsValid3 of its name.
struct ChosenCode {
  // 0 and "F" remain when the name is empty or unknown: no function code, and nothing that keeps
  // the day open.
  int code = 0;
  QString validity = QStringLiteral("F");
};

ChosenCode ChooseCode(const QString& name)
{
  ChosenCode chosen;
  if (name.isEmpty())
    return chosen;
  const auto row = FirstRow(QStringLiteral("SELECT Code, AbsValid3 FROM mcdef WHERE Name=? ORDER BY rec_num LIMIT 1"),
                            name);
  if (!row.empty()) {
    chosen.code = Column(row, 0).toInt();
    chosen.validity = Column(row, 1);
  }
  return chosen;
}

// A new booking on an empty day goes on when the day's result carries a
// code that stays valid until the next booking.
bool EmptyDayCarriesCode(const QString& person, const QString& date)
{
  // Looks at the person's result row in the month's ct table. A missing table, a failed query and
  // a missing row all answer false.
  CDbTable row;
  const QString sql = QStringLiteral("select MC from ") + MonthTableName(QStringLiteral("ct"), date)
                      + QStringLiteral(" where datum=") + SqlLiteral(date) + QStringLiteral(" and ")
                      + PersonKeyEquals(QStringLiteral("cardnr"), person);
  return theDatabase.DescribeTable(MonthTableName(QStringLiteral("ct"), date)) && row.Query(sql, true)
         && !row.NotFound() && KeepsDayOpen(StoredValidity(FieldInt(row, QStringLiteral("MC"))));
}

// Carries what StoreBooking found out before the transaction, so WriteStore has no table to
// create. It refers to the caller's edit and list and must not outlive them. WriteStore sets only
// moved.
struct StoreUnit {
  const BookingEdit& edit;
  const BookingItem* changed;  // the listed booking a change names
  bool withCode;               // McDef exists
  bool journal;                // ChangeLog exists
  ChosenCode code;
  bool moved = false;
};

// Takes one of three paths: a new booking is appended, a change on the same date updates the
// locked row, and a change of date deletes the old row and appends a new one, because the date
// decides which month's table holds it. Each early return skips the Commit.
BookingOutcome WriteStore(StoreUnit& unit, int& storedCode)
{
  const BookingEdit& edit = unit.edit;
  CDbTransaction transaction(Refusal::Journalled);
  if (!transaction.IsOpen())
    return BookingOutcome::NotStored;
  bool isNew = unit.changed == nullptr;
  CDbTable old;
  if (unit.changed) {
    DayBookingEntry stored;
    if (!LockListedRow(old, edit.person, *unit.changed, stored))
      return BookingOutcome::RowGone;
    // The terminal member holds the function code here. It is handed back because StoreBooking
    // needs the code the row had before the update.
    storedCode = stored.terminal;
    if (stored.date != edit.date) {
      if (!old.Delete(true))
        return BookingOutcome::NotStored;
      if (!DeleteJobBooking(edit.person, stored.date, stored.time))
        return BookingOutcome::NotStored;
      // With isNew set, a moved booking is appended, journalled and reported as added, not as
      // changed.
      unit.moved = isNew = true;
    }
  }
  FieldValues values{{QStringLiteral("Date"), edit.date},
                     {QStringLiteral("Cost"), CodeOfName("cost", edit.costName)},
                     {QStringLiteral("Project"), CodeOfName("projects", edit.projectName)},
                     {QStringLiteral("Time"), edit.time},
                     {QStringLiteral("Diff"), edit.errandEnd},
                     {QStringLiteral("PersId"), edit.person},
                     {QStringLiteral("Sft"), kTypedStatus},
                     {QStringLiteral("Clockstate"), edit.clockState}};
  // Without McDef no name can be looked up and unit.code is still 0; leaving Mc out keeps that 0
  // from replacing the code of a changed row.
  if (unit.withCode)
    values.emplace_back(QStringLiteral("Mc"), unit.code.code);
  CDbTable bookings;
  bool written = false;
  if (isNew)
    written = bookings.Open(BookingTable(edit.date)) && bookings.AppendRow(values);
  else
    written = old.UpdateRow(values);
  if (!written)
    return BookingOutcome::NotStored;
  const ChangeLogEntry entry{isNew ? CHANGE_BOOKING_ADDED : CHANGE_BOOKING_CHANGED, edit.person, edit.date,
                             QString(), edit.time, unit.code.code};
  if (unit.journal && !WriteChangeLog(entry))
    return BookingOutcome::NotStored;
  if (!transaction.Commit())
    return BookingOutcome::NotStored;
  return isNew ? BookingOutcome::Added : BookingOutcome::Changed;
}
} // namespace

const char* const kRecalculationFailedText = "Die Neuberechnung des Tages ist fehlgeschlagen.";

QString BookingOutcomeMessage(BookingOutcome outcome)
{
  switch (outcome) {
  case BookingOutcome::PersonGone:
    return QStringLiteral("Die Person ist nicht mehr im Personalstamm vorhanden. Es wurde nichts gespeichert.");
  case BookingOutcome::RowGone:
    return QString::fromUtf8(kBookingChangedText);
  case BookingOutcome::NotStored:
    return QStringLiteral("Die Änderung konnte nicht gespeichert werden. ") + NotStoredAdvice();
  // Refused ends here with an empty text, since RefuseDateOutsideYears has already shown its
  // message.
  default:
    return QString();
  }
}

bool RecalculateBookingDay(const QString& date, const QString& person, bool untilToday)
{
  CTimeCalc calc;
  // Has to be set before Calc. The range itself is the single day, so only this flag can take the
  // run further.
  calc.m_bUntilToday = untilToday;
  const int result = calc.Calc(date, date, person);
  return result == kCalcDone || result == kCalcAfterToday;
}

BookingResult StoreBooking(const BookingEdit& edit, const ListedDay& day)
{
  BookingResult result;
  if (RefuseDateOutsideYears(edit.date)) {
    result.outcome = BookingOutcome::Refused;
    return result;
  }
  if (!PersonExists(edit.person)) {
    result.outcome = BookingOutcome::PersonGone;
    return result;
  }
  const BookingItem* selected = SelectedRow(day);
  // Without a selected stored row changed is null as well, and the edit is then stored as a new
  // booking.
  StoreUnit unit{edit, day.newBooking || day.bookings.empty() ? nullptr : selected, false, false, {}, false};
  const QString table = BookingTable(edit.date);
  if (!TableReady(table) || !EnsureDiffColumn(table)) {
    result.outcome = BookingOutcome::NoTable;
    return result;
  }
  // Only a change of date makes WriteStore call DeleteJobBooking, so these tables are prepared
  // just for that case, and before the transaction, which creating them would commit.
  if (unit.changed && unit.changed->date != edit.date) {
    TableReady(MonthTableName(QStringLiteral("jb"), unit.changed->date));
    TableReady(QStringLiteral("CalcBDE"));
  }
  unit.journal = TableReady(QStringLiteral("ChangeLog"));
  unit.withCode = theDatabase.DescribeTable(QStringLiteral("McDef"));
  unit.code = ChooseCode(edit.codeName);

  // A code valid until the next booking reaches beyond the day only from the last booking, so
  // changes to earlier ones leave untilToday alone.
  const bool lastChanged = unit.changed && day.selected == static_cast<int>(day.bookings.size()) - 1;
  const BookingItem* last = day.bookings.empty() ? nullptr : &day.bookings.back();
  // The first booking of a day is judged by the code in the day's result. A later one is compared
  // with the booking that was last: T against F differs and sets the flag, T against T does not.
  // With the last at 1020, a new booking at 480 leaves the flag alone.
  if (!unit.changed && !last)
    result.untilToday = EmptyDayCarriesCode(edit.person, edit.date);
  else if (!unit.changed && edit.time >= last->time)
    result.untilToday = KeepsDayOpen(unit.code.validity) != KeepsDayOpen(StoredValidity(last->functionCode));

  int storedCode = 0;
  result.outcome = WriteStore(unit, storedCode);
  if (result.outcome != BookingOutcome::Added && result.outcome != BookingOutcome::Changed)
    return result;
  // Waits for WriteStore, because the former code is the one read under the lock.
  if (lastChanged)
    result.untilToday = KeepsDayOpen(unit.code.validity) != KeepsDayOpen(StoredValidity(storedCode));
  // Sent after the commit, when others can read the moved row.
  if (unit.moved)
    SendChangedNotice();
  // The displayed date can differ from edit.date, as a booking day may begin the evening before or
  // end the morning after.
  result.recalculated = RecalculateBookingDay(edit.displayedDate, edit.person, result.untilToday);
  return result;
}

BookingResult DeleteBooking(const QString& person, const QString& displayedDate, const ListedDay& day)
{
  BookingResult result;
  const BookingItem* item = SelectedRow(day);
  // Opened by the row's own date, which may lie in another month than the displayed one.
  CDbTable bookings;
  if (!item || !bookings.Open(BookingTable(item->date)))
    return result;
  // Once the last row is gone, bookings[count - 2] is the last: with three bookings, index 1 is
  // compared with the deleted index 2.
  const int count = static_cast<int>(day.bookings.size());
  if (count == 1)
    result.untilToday = true;
  else if (day.selected == count - 1 && day.selected >= 2)
    result.untilToday =
        KeepsDayOpen(ExtendText(item->functionCode)) != KeepsDayOpen(ExtendText(day.bookings[count - 2].functionCode));
  const bool journal = TableReady(QStringLiteral("ChangeLog"));

  // Called at once, so the transaction object is gone on every return path before the
  // recalculation starts.
  result.outcome = [&] {
    CDbTransaction transaction(Refusal::Journalled);
    if (!transaction.IsOpen())
      return BookingOutcome::NotStored;
    DayBookingEntry stored;
    if (!LockListedRow(bookings, person, *item, stored))
      return BookingOutcome::RowGone;
    // Built from the locked row before the delete, so the journal names the date, time and code
    // that were really stored.
    const ChangeLogEntry entry{CHANGE_BOOKING_DELETED, person, stored.date, QString(), stored.time, stored.terminal};
    if (!bookings.Delete(true) || (journal && !WriteChangeLog(entry)) || !transaction.Commit())
      return BookingOutcome::NotStored;
    return BookingOutcome::Deleted;
  }();
  if (result.outcome == BookingOutcome::Deleted)
    result.recalculated = RecalculateBookingDay(displayedDate, person, result.untilToday);
  return result;
}

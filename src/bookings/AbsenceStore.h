#pragma once
// The absences of persons (table Absent), without a window: one row per
// period of whole days, with a function code and optional minutes. The list
// with its filters, the overlap test, storing and deleting a row together
// with its change-log row (one transaction each), rewriting the period or
// code of a listed row that still holds what was listed, and the recalculation of the persons
// concerned. The absence dialog, the correction requests and the year
// overview write through it.

#include "common/data/PersonSelector.h"

#include <QString>
#include <optional>
#include <vector>

class ICalcProgress;

// The rows the list shows: those that overlap first..last, optionally of
// one person, one department and one reason.
struct AbsenceListFilter {
  QString first;       // YYYYMMDD
  QString last;        // YYYYMMDD
  QString persId;      // FileNr; empty: every person
  QString department;  // Deps Name; empty: every department
  QString reason;      // McDef Name; empty: every reason
};

struct AbsenceListRow {
  int recNum = 0;
  QString persId;
  QString name;
  QString reason;
  QString from;  // YYYYMMDD
  QString to;    // YYYYMMDD
  int time = 0;  // minutes
  int code = 0;  // McDef Code
};

// One Absent row.
struct AbsenceRecord {
  QString persId;  // FileNr
  int code = 0;    // McDef Code
  QString from;    // YYYYMMDD
  QString to;      // YYYYMMDD, inclusive
  int time = 0;    // minutes; 0 when none were given

  bool operator==(const AbsenceRecord&) const = default;
};

// The days a list of the year covers: the whole year, or the period of the
// two day-and-month dates (YYYYMMDD of any year, only month and day count)
// when both are given and the first is not after the second.
void AbsenceListRange(int year, const QString& periodFrom, const QString& periodTo, QString& first, QString& last);

// The persons of the department of that name (Deps), by name; none when
// it has no Deps row.
std::vector<PersonEntry> DepartmentPersons(const QString& department);

enum class AbsenceInsert { Stored, Overlaps, NotStored };

class CAbsenceStore {
public:
  // Creates Absent, CalcLock (the person's lock row) and ChangeLog when
  // missing, before any transaction; false when Absent or CalcLock cannot be
  // made. The journal is left out while ChangeLog cannot be made.
  bool PrepareTables();

  // Ordered by name, then start; false (and no rows) when the query fails.
  bool List(const AbsenceListFilter& filter, std::vector<AbsenceListRow>& rows) const;
  // Whether one of the person's rows shares a day with from..to (both ends count).
  bool Overlaps(const QString& persId, const QString& from, const QString& to) const;

  // The row and its change-log row (type 30) in one transaction; false when
  // it was not committed (nothing is stored then). Insert and InsertIfFree
  // refuse a period outside the years the date fields take, UpdatePeriod a
  // day it changes to one outside them, with a message.
  bool Insert(const AbsenceRecord& record);
  // The same under the person's lock (CTimeCalc::LockPerson), only when
  // none of the person's rows shares a day with the record's (Overlaps:
  // nothing stored). Two workstations entering one person's period at once
  // store one row, on one server or on two nodes of a cluster.
  AbsenceInsert InsertIfFree(const AbsenceRecord& record);
  // InsertIfFree; on an overlap the user is asked, and the row stored
  // alongside when the answer is yes (Overlaps: declined).
  AbsenceInsert InsertAskingOnOverlap(const AbsenceRecord& record);
  // Deletes the row with its change-log row (type 32) in one transaction;
  // the row as it was into deleted. False when the row is gone or the
  // delete was not committed.
  bool Delete(int recNum, AbsenceRecord* deleted = nullptr);
  // Rewrites the period, and the code when given, of a row in one
  // transaction, only while the row still holds what the window read. False
  // when the row is gone, was changed meanwhile or was not written.
  bool UpdatePeriod(int recNum, const AbsenceRecord& read, const QString& from, const QString& to,
                    std::optional<int> code);
  bool Read(int recNum, AbsenceRecord& record) const;

  // The Code of the function code of that name; nothing when McDef does not
  // open or no code has the name.
  static std::optional<int> CodeOfReason(const QString& name);

private:
  bool AppendRow(const AbsenceRecord& record);
  bool ReadRow(int recNum, AbsenceRecord& record, bool forUpdate) const;

  bool m_bJournal = false;
};

// Recalculates the person over from..to with an engine object of its own;
// false when the calculation did not run through and the engine has not
// told the user (a run it could not store it reports itself).
bool RecalculateAbsence(const QString& persId, const QString& from, const QString& to);

// Each person over from..to with one engine that shows the progress. After
// a cancel the persons not yet calculated are queued in CalcTA for the
// calculation queue. The persons whose calculation failed untold are
// returned.
std::vector<QString> RecalculateAbsenceGroup(const std::vector<QString>& persIds, const QString& from,
                                             const QString& to, ICalcProgress* progress);

// What the user is told of the persons whose recalculation failed; empty
// when there are none.
QString RecalculationFailedMessage(const std::vector<QString>& persIds);

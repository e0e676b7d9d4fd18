#pragma once
// What an export with "Daten nur einmal übertragen" sent, marked once its
// file is whole: the day rows sent for the first time get Hard13 = 1, the
// chexcnt corrections sent are used up. A recalculation may land between
// the computation and the marking; the marking then holds each row against
// its accounts as the export read them, so no change goes unsent.

#include <QString>
#include <map>
#include <set>
#include <utility>
#include <vector>

class CExportMarks {
public:
  // A row the export sent: its record number, person and day, and its
  // accounts as read (the select-list item StampColumn() names).
  struct SentRow {
    int recNo = 0;
    QString person;
    QString day;
    QString stamp;
  };

  // "...AS qv_stamp": the accounts a recalculation compares (Ist, DSaldo,
  // Soll, Count1..40, Time1..50) as one text, for a select list.
  static const QString& StampColumn();

  void Clear();
  // A day row of a month table (ct<YYYYMM>) sent for the first time.
  void AddDay(const QString& table, const SentRow& row);
  // A row of chexcnt whose corrections went out.
  void AddCorrection(const SentRow& row);

  // In one transaction, holding the persons as a recalculation does: marks
  // the days, and a day changed since it was read keeps the change in
  // chexcnt; deletes the corrections, and one grown since keeps what did not
  // go out. False when it failed: nothing marked, nothing deleted.
  bool Mark() const;

private:
  bool LockPersons() const;
  bool MarkDays(const QString& table, const std::vector<SentRow>& rows) const;
  bool UseCorrections() const;

  std::map<QString, std::vector<SentRow>> m_days; // by month table
  std::vector<SentRow> m_corrections;
  // Table and record number of each row noted: a row sent twice (a person
  // listed twice) is marked once, and its change is counted once.
  std::set<std::pair<QString, int>> m_noted;
};

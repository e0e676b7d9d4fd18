#pragma once
// One absence of a person (an Absent row): a function code over a span of
// days, with the minutes given for it.

#include <QString>

struct CAbsenceEntry {
  QString From; // first day, YYYYMMDD
  QString To;   // last day
  int AbsCode = 0;
  int Time = 0; // 0 or less: none given

  bool Covers(const QString& date) const { return From <= date && date <= To; }
};

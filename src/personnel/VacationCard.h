#pragma once
// A person's vacation card: one Vacation row per vacation year. The
// vacation page's grid stores the hand-entered values of a year here, and
// the rebuild recounts planned and taken vacation from the day results of
// the ct month tables and stores each year's account as CalcVacation
// computes it.

#include "common/data/Database.h"

#include <QString>
#include <memory>
#include <vector>

class ICalcProgress;

// The hand-entered columns of a year.
enum class VacationEntry { Holidays, Add, Correction };

// The vacation year of a side heading: "2009" is 2009, and "09/10", the
// vacation year from a birthday or entry date, is 2009 as well. 0 when the
// label holds no year.
int VacationYearOfLabel(const QString& label);

// Reads a value typed into the grid, "2,5" or "2.5"; false when it is no
// number.
bool ParseVacationValue(const QString& text, double& value);

// The most a correction may take off or add: the days of a leap year, in
// hours (366 * 24) when the company counts vacation in hours.
double MaxVacationCorrection(bool inHours);
// The correction lies within that bound either way; a value that is not a
// number does not.
bool IsVacationCorrectionInRange(double value, bool inHours);

// Stores the value in the person's row of the year, appended with PersId
// and Year when missing; one transaction, the table created before it.
bool StoreVacationEntry(const QString& fileNr, int year, VacationEntry column, double value, DbError* error = nullptr);

// The persons of a rebuild, in their order.
struct VacationRebuildPerson {
  QString fileNr;
  QString name;
};

struct VacationRebuildResult {
  int yearsWritten = 0;
  bool cancelled = false;   // stopped between persons; the years before stay written
  bool failed = false;      // a year could not be stored; the run stopped there
  QString failedPerson;
  DbError error;
};

// Both years four digits (the first may be empty: from the start of the
// calculation) and the first not after the last.
bool IsValidRebuildRange(const QString& fromYear, const QString& toYear);

// One rebuild over the range, the persons given one by one: each ct month
// table is read once for all of them. A worker process keeps one for the
// persons it is handed.
class CVacationRebuild {
public:
  CVacationRebuild(const QString& fromYear, const QString& toYear);
  ~CVacationRebuild();
  // The range checked and the Vacation table ready; false, failed with the
  // error in the result, when not.
  bool Prepare(VacationRebuildResult& result);
  // The person's years counted and stored, added to the result; false, with
  // the error in the result, when a year could not be stored.
  bool Rebuild(const VacationRebuildPerson& person, VacationRebuildResult& result, ICalcProgress* progress = nullptr);

private:
  class CMonths;
  QString m_fromYear;
  QString m_toYear;
  std::unique_ptr<CMonths> m_pMonths;
};

// Recounts each person's vacation years from fromYear (empty: the person's
// StartCyc) to toYear and stores a person's years, counts and account, in
// one transaction. Each ct month table is read once per run. The progress, when
// given, shows each person's months and may cancel between persons.
VacationRebuildResult RebuildVacationCard(const std::vector<VacationRebuildPerson>& persons, const QString& fromYear,
                                          const QString& toYear, ICalcProgress* progress = nullptr);

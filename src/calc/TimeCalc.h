#pragma once
// The time calculation engine as an object. Whatever changes bookings,
// absences, plans or master data builds one on the stack, may set one of
// its two public flags, recalculates one person and period after the other
// and destroys it. The object holds what the recalculation of one person
// needs: the open tables, the person, the loaded plans, the values carried
// from day to day and the day record that every step writes into.

#include "calc/AbsenceEntry.h"
#include "calc/BookingItem.h"
#include "calc/CalcCache.h"
#include "calc/CarriedAccount.h"
#include "calc/DayEvaluation.h"
#include "calc/DayRowStore.h"
#include "calc/DayResult.h"
#include "calc/FlexSlot.h"
#include "calc/PlanData.h"
#include "common/data/DbTable.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <vector>

class ICalcProgress;
struct CFormulaCell;
struct CFormulaOperand;

// The person being calculated, as read from PersStam.
struct CPersonData {
  QString StartCyc; // the start of the cycle, YYYYMMDD
  QString Entry;
  QString Leave; // the leaving date; empty while employed
  QString Birthday;
  QString name;
  QString fileNr;
  QString defaultTimeGroup;   // PersStam Time1
  QString timeGroup;          // the time group of the current day
  int department = 0;         // PersStam Dptmt
  std::array<double, 4> PF{}; // PersStam Free1, Free2, Free3, From2
  double PTF = 100.0;         // part-time factor in percent (PersStam Free10)
  int vacationYearMode = 0;   // PersStam HCT: 1 from the birthday, 2 from the entry date, else the calendar year
};

// A DP row's values that override the day plan of its date.
struct CDayPlanDetails {
  int frameStart = 0;
  int frameEnd = 0;
  int soll = 0;
  int dayEnd = 0;
  std::array<QString, 4> grid; // Time1..Time4
};
CDayPlanDetails DayPlanDetailsOfRow(CDbTable& row); // of the current row

// A person's rows of a table by date, read with one statement instead of a
// seek per day; the first row of a date counts, as the seek found it.
template <class Value>
struct CRowsByDate {
  QString table; // empty: none open
  QString person;
  std::optional<quint64> changes; // of the table when read; none: not read
  std::map<QString, Value> byDate;
};

// Values carried from one day to the next, written into every day row.
struct CCarriedValues {
  int cappingSum = 0;     // ct Hard6: cut off above the time group's maximum
  int raisingSum = 0;     // ct Hard7: added to reach the time group's minimum
  int savedTimeSum = 0;   // ct Hard8: SaveTime taken out of the day balances
  int previousDayEnd = 0; // ct Hard11: end of the previous day's day window
};

// The holidays around a date.
struct CHolidayCheck {
  int flags = 0;    // 1 the date is a holiday, 2 the following day is one, 3 both
  int type = 0;     // of the date's holiday
  int halfDay = 0;  // of the date's holiday
  int nextType = 0; // of the following day's holiday
};

// Which day plan applies to the current day, and why.
struct CDayPlanState {
  int code = -1;         // of the current day (ct Hard9); negative: not decided yet
  int previousCode = -1; // negative: not known yet
  int nextCode = -1;
  int replacedCode = 0;  // the plan that a holiday plan displaced
  int holiday = 0;       // 1 on a public holiday (LoadDayPlanOfDate's flags for the day)
  int preHoliday = 0;    // 1 on the day before one
  int holidayType = 0;
  int nextHolidayType = 0;
  int halfDay = 0;       // of the date's holiday
  int shiftMode = 0;     // the cycle names shift plans and no change or holiday decided the day
  int dpChange = 0;      // a DpChange row decided the day
  CShiftPlan shiftTimes; // the time table of the day's shift plan
  std::array<QString, 4> plannedGrid; // Time1..Time4 of the date's DP row
  int freeDay = 0;
  int targetTime = 0;    // of the day plan, scaled by the part-time factor
  int holidayCredit = 0; // minutes credited on a holiday plan
};

// One account definition's rate (Cntnames Code and Factor in percent).
struct CAccountFactor {
  int code = 0;
  int factor = 100;
};

// Per-day frame overrides (countcorr Hard19, Hard20): -1 none, -2 clears the edge.
struct CFrameOverrides {
  int start = -1;
  int end = -1;
};

class CTimeCalc {
public:
  CTimeCalc();
  CTimeCalc(const CTimeCalc&) = delete;
  CTimeCalc& operator=(const CTimeCalc&) = delete;

  // Set by the caller before a calculation. No balance: the day rows keep
  // their balances and only the accounts change. Until today (the extend
  // flag): the day loop goes on past the last day until a day with bookings
  // has been evaluated.
  bool m_bNoBalance = false;
  bool m_bUntilToday = false;

  // Recalculates the person (file number) from the first to the last day
  // (YYYYMMDD) and stores the day rows: 1 done, -1 first day after the last,
  // -2 PersStam, Cyclus or McDef missing, -3 no such person, -5 the period
  // lies after today or the leaving date (only planned vacation is updated),
  // kNotStored the rows could not be stored (told to the user, or to the
  // journal without one). A run that another writer's conflict ended runs
  // again from its start a few times.
  int Calc(const QString& from, const QString& to, const QString& person);
  static constexpr int kNotStored = -6;
  // Why the last Calc gave kNotStored, as the server said it; empty when it
  // said nothing.
  const QString& NotStoredReason() const { return m_strNotStored; }
  // Tells, as a run does, that a period starting on the day reaches into
  // the locked period (for callers whose runs tell no one).
  static void TellLockedPeriod(const QString& from);
  // Inside a transaction: locks the person's PersStam row and writes the
  // person's CalcLock row (made before the transaction), so that two writers
  // of the person on two nodes of a cluster meet at the commit, where the
  // later loses and runs again. False when either statement failed.
  static bool LockPerson(const QString& person, DbError* error = nullptr);
  // The function code of the person's latest booking before the date, not
  // before StartCyc; 0 when there is none.
  int GetCarriedFunctionCode(const QString& person, const QString& date);

  // The window that shows the progress; none by default.
  void SetProgress(ICalcProgress* progress) { m_pProgress = progress; }
  ICalcProgress* Progress() const { return m_pProgress; }
  // Shows the days done when the period has days.
  void StepProgress();
  // Whole days from the first date to the second; -1 when the second lies before the first.
  static int DaysBetween(const QString& first, const QString& second);
  // The date at 00:00, or 12:00 with noon, local time.
  static QDateTime StrToTime(const QString& date, bool noon);

  // The time group of Person().timeGroup with its period plan; a code
  // without a row keeps the group (and a plan code the plan) loaded before.
  void LoadTimeGroup();
  void LoadPeriodPlan(const QString& code);
  // The holidays of the date and its following day, from the holiday list
  // of the date's year (built for the time group's holiday group).
  CHolidayCheck CheckHoliday(const QString& date);
  // The day plan of the person's date: a day-plan change, else the cycle of
  // the period plan (with its shift plan) and the time group's holiday
  // rules. -4 before the cycle starts, -3 without a cycle.
  int GetDayPlanOfDate(const QString& date, int* holiday = nullptr, int* preHoliday = nullptr,
                       int* dpChange = nullptr);
  // Decides and loads the day plan of the date, then lets the date's DP row
  // override single values. 0 when no day plan applies or it is missing.
  int LoadDayPlanOfDate(const QString& cardNr, const QString& date, int* holiday, int* preHoliday);
  // Opens DpChange and the day-plan table DP<YYYYMM> of the date's month.
  void OpenDayPlanTables(const QString& date);

  // Loads a DayProg row with its break plans and rounding plan; 0 when the
  // plan does not exist (the values of the plan before stay).
  int LoadDayProg(int code);
  void LoadRoundingPlan(const QString& code);

  // A day's bookings, accounts and absences (TimeCalcRounding.cpp,
  // TimeCalcPosting.cpp, TimeCalcAbsences.cpp).
  enum class Carried { Keep, Clear }; // the carried accounts of a reset record
  // Clears a record for a new day; Keep leaves the carried accounts' values.
  void ResetDayAccounts(CDayResult& record, Carried carried);

  // Reads the frame overrides of the person's date, once per day before
  // its first booking; the day starts without status changes.
  void ReadFrameOverrides(const QString& cardNr, const QString& date);
  // 0 the first booking of the day, 3 the last, else 2 for one that ends a
  // presence and 1 for one that starts it.
  static int BookingKindOf(bool first, bool last, bool present);
  // The time rounded by the loaded rounding plan for a booking of the kind.
  int RoundBooking(int time, int kind) const;
  // Moves the time onto the date's planned grid; a go moved back loses the
  // unplanned time since the last come from the day's actual time.
  void ApplyPlannedGrid(int& time, bool come, int lastCome);
  // Grid, rounding and frame for one booking at its evaluation time;
  // writes the rounded time into the booking's row and returns it.
  int RoundAndFrameBooking(BookingItem& booking, int time, int kind, bool come, int lastCome);
  // When a booking's status changed: the status digits into the rows.
  bool StatusChanged() const { return m_bStatusChanged; }
  void RewriteBookingStatus(const BookingList& bookings);

  // Posts the minutes and counts to the accounts that the code groups name,
  // into the record, the current split (with withSplit) and the flex table.
  void PostAccounts(CDayResult* record, int minutes, const QString& counts, const QString& times,
                    const QString& flex, bool withSplit);
  void PostFunctionAccounts(int minutes, const QString& counts, const QString& times, const QString& flex);
  // The split record of the current cost and project, added when new.
  CDayResult& FindOrAddSplit();
  void ApplyAccountCorrections(CDayResult* record, const QString& date);
  // One project day row per split of the day, reusing the day's rows; with
  // placesOnly only the stored rows no split reuses go, and the day's final
  // write gives the values.
  void WriteProjectRows(const QString& date, bool placesOnly = false);
  void RemoveProjectRows(const QString& cardNr, const QString& date);
  // The time accounts' factors, once per object.
  void LoadFactors();
  void SetCurrentCostAndProject(const QString& cost, const QString& project)
  {
    m_currentCost = cost;
    m_currentProject = project;
  }

  // The person's absences that overlap the period; 1 when there are any.
  int LoadAbsences(const QString& person, const QString& first, const QString& last);
  // Walks the absences of the date: mode 0 lists them (and a day-plan
  // change sets the day's plan), any other mode credits them into the
  // record and returns the code of the highest priority (-1 none).
  int EvalAbsences(CDayResult& record, const QString& date, int mode);

  CDayResult& DayRecord() { return m_dayRecord; }
  CCarriedValues& CarriedValues() { return m_carried; }
  FlexTable& Flex() { return m_flex; }
  const std::deque<CDayResult>& Splits() const { return m_splits; }
  const std::vector<int16_t>& AbsenceCodes() const { return m_absenceCodes; }
  const std::vector<int16_t>& AbsenceMinutes() const { return m_absenceMinutes; }

  CPersonData& Person() { return m_person; }
  int OnlyOneDaySetting() const { return m_nOnlyOneDay; }
  const CDayPlanData& DayPlan() const { return m_dayPlan; }
  const CRoundingPlan& RoundingPlan() const { return m_roundingPlan; }
  const CTimeGroupData& TimeGroup() const { return m_timeGroup; }
  const CPeriodPlanData& PeriodPlan() const { return m_periodPlan; }
  // The day loop sets the codes of each new day here.
  CDayPlanState& DayState() { return m_day; }

  // Account formulas (TimeCalcFormula.cpp). Filter mode 0 for day-plan
  // formulas, 1 for period-plan formulas (week close), 2 for time-group
  // formulas (month end). RunFormula gives 999 for END, n for JMP n, -1
  // otherwise; EvalCondition leaves the text behind a condition in text.
  int RunFormula(QString text, const QString& date, CDayResult* record, int filterMode);
  bool EvalCondition(QString& text, const QString& dayFilter, const QString& date, CDayResult* record,
                     int filterMode);
  // Runs a set from its first formula: a result above 0 continues with that
  // formula (END and numbers beyond the set end it), others with the next.
  void RunFormulaSet(std::span<const QString> formulas, const QString& date, CDayResult* record, int filterMode);
  int& PresenceSpan() { return m_nPresenceSpan; }

  // Day evaluation (TimeCalcEvaluate.cpp, TimeCalcBreaks.cpp,
  // TimeCalcFunctionCodes.cpp, TimeCalcAccountWindows.cpp).
  // Pairs the person's bookings of the date by alternation into the day
  // record's actual time, breaks, absences, function code and accounts.
  // The driver has reset the record and listed the day's absences before.
  void EvaluateDay(const QString& date, const QString& cardNr);
  // 1 inside the core time and outside every break window.
  int IsInCoreTime(int time) const;
  // The break minutes that automatic break mode counts in the gap from a
  // go to a come; notes the breaks taken in either mode.
  int CountBreakGap(int lastGo, int come);
  // Takes the breaks that a presence owes from the actual time.
  void DeductBreaks(int come, int go);
  // The day plan of the shift time table for a first booking; -1 none.
  int ShiftPlanByTime(int time) const;
  // Posts an absence span less the break slots inside it; returns what counted.
  int PostAbsenceSpan(int from, int to, int lastCome, int gapBreak, const CAccountTexts& texts);
  void PostAccountWindows(int come, int go, bool final);
  void PostOvertimeBands();
  const CDayEvaluation& Evaluation() const { return m_eval; }
  // The function code carried to later days without bookings; -1 none.
  int& RememberedCode() { return m_nRememberedCode; }

  // Results, balances and vacation (TimeCalcSaldo.cpp, TimeCalcWriteResult.cpp,
  // TimeCalcMonthEnd.cpp, TimeCalcVacation.cpp).
  // The accounts of Cntnames whose CNTTYPE is above 0, rebuilt per call.
  void LoadCarriedAccounts();
  const std::vector<CCarriedAccount>& CarriedAccounts() const { return m_carriedAccounts; }
  // Clears in the day record every carried account of the level or below.
  void ResetCarriedAccounts(int level);
  // The balance from the newest valid day row on or before the date (flag
  // 0: before it), with the carried values and accounts of that row; the
  // date moves to the row's day (flag 0: the day after). No row back to
  // StartCyc gives 0 and StartCyc (flag 0: the day after).
  int GetSaldo(const QString& cardNr, QString& date, int flag);
  // The balance at the end of yesterday, searched back one month.
  int GetSaldoToday(const QString& cardNr);
  // The balance carried into the date after the level resets of a month
  // start and, on a settlement day of a flex time group, the limits.
  int Settle(int balance, const QString& date);
  // Kind 1 writes the record as the day row of the date (YYYYMMDD); kind 2
  // applies the time group's month rules to a month record and writes them
  // into the row of the month's (YYYYMM) last day. The change flag drops to
  // 0 when the row is new or a carried account changed.
  void WriteDayResult(CDayResult* record, const QString& date, int kind, int* changeFlag = nullptr);
  // Adds what the record changes against the stored row to the person's chexcnt row.
  void UpdateCheckedAccounts(const QString& date, int recNo, const CDayResult& record);
  // Stores the computed account of the date's vacation year in the person's Vacation row.
  void UpdateVacationAccount(const QString& person, const QString& date);
  // The person's master data of the vacation account.
  struct VacationPerson {
    QString fileNr;
    QString birthday;
    QString entry;
    QString startCyc;
    QString probation;
    int yearMode = 0; // HCT
    int department = 0;
  };
  std::optional<VacationPerson> ReadVacationPerson(const QString& person);
  CVacationSettings ReadVacationSettings();
  // Marks planned vacation in the day rows of future days and keeps the planned totals in step.
  void PlanVacationDays(const QString& first, const QString& last, const QString& person);
  // Closes the week that ends on the Sunday (YYYYMMDD): its sum rules turn
  // the week's actual time into accounts and the period plan's formulas run
  // on the Sunday. 1 when the week was summed, 0 without a first threshold.
  int CloseWeek(const QString& sunday, const QString& card);
  // Sums the day rows of the month of the day (YYYYMMDD) and applies the time
  // group's month rules to its last day's row. Returns 0.
  int CloseMonth(const QString& card, const QString& dayOfMonth);
  // Carries a changed balance through the stored day rows from the first
  // day to the last (empty: today), settling each day again, until the
  // stored values agree with the carried ones or a month table is missing.
  void ChainLaterDays(const QString& card, const QString& firstDay, int balance, const QString& lastDay);
  int SavedTimeCorrection() const { return m_nSavedTimeCorrection; }
  int& Hard15Value() { return m_nHard15; }

private:
  int PartTime(int minutes) const;
  CHolidayCheck NoteHolidays(const QString& date, int* holiday, int* preHoliday);
  int HolidayDayPlan(int code, const CHolidayCheck& holidays);
  CDbTable& TimeGroupRow(const QString& code);
  void ReadPreviousDayPlan(const QString& cardNr, const QString& date);
  void ApplyDayPlanDetails(const QString& cardNr, const QString& date);
  void LoadBreakWindows();
  void SetTargetTime(const QString& freeDay, int sollZeit);
  void TakeDayEndFromNextDay();
  void SetBookingStatus(BookingItem& booking, int status);
  void WriteRoundedTime(const BookingItem& booking);
  int TimeFactor(int account) const;
  void CreditAbsence(CDayResult& record, const CAbsenceEntry& entry, const CFunctionCodeData& code, int& result);
  int TakeFromPools(int amount, const CFunctionCodeData& code);

  // Account formulas.
  bool ConditionHolds(QString& text, qsizetype from, const QString& date, CDayResult* record);
  bool DayFilterHolds(const QString& dayFilter, const QString& date, int filterMode) const;
  void RunExpression(const QString& text, qsizetype from, const CFormulaCell& target, const QString& date,
                     CDayResult* record);
  CFormulaCell FormulaCell(const CFormulaOperand& operand, CDayResult* record, bool newFlexSlot);
  double FormulaValue(const CFormulaOperand& operand, const QString& date, CDayResult* record);
  int m_nPresenceSpan = 0; // NPT: the last booking handled minus the first, set by the day evaluation

  // Day evaluation state
  void StartDayEvaluation();
  bool EvaluatePlannedDay(const QString& date, const QString& cardNr);
  void ReadBookings(const QString& date, const QString& cardNr, BookingList& bookings);
  bool EvaluateBookings(const QString& date, const QString& cardNr, BookingList& bookings);
  int EvaluationTime(const BookingItem& booking, const QString& date);
  void EvaluateBooking(BookingList& bookings, size_t index, int time);
  bool RefineFirstBooking(const QString& date, const QString& cardNr, BookingList& bookings, int time);
  void RereadDayPlanRow(const QString& cardNr, const QString& date);
  void TakeDayPlanDetails(const CDayPlanDetails& details);
  void EvaluateGo(BookingItem& booking, int rounded, int effective);
  void CloseErrandAtDayEnd(int rounded, int diff);
  void EvaluateCome(BookingItem& booking, int rounded, int effective, bool first, const BookingList& bookings,
                    size_t index);
  void MarkViolation(BookingItem& booking);
  void AddWorkedTime(int minutes);
  void EndDay(const QString& date, bool withBookings);
  void CarryDayEnd();
  // Function codes.
  bool FunctionCodeStep(const QString& date, const QString& cardNr, BookingList& bookings, size_t index);
  bool AbsenceCodeStep(const CFunctionCodeData& code);
  bool ChangeDayPlan(const CFunctionCodeData& code, const QString& date, const QString& cardNr,
                     BookingList& bookings);
  void ChangeShift(const CFunctionCodeData& code);
  void ChangePeriodPlan(const CFunctionCodeData& code, const QString& date, const QString& cardNr);
  bool TakeSlot(const CFunctionCodeData& code);
  void ApplyPriority(const CFunctionCodeData& code);
  int EffectiveTime(int rounded, bool come);
  void CreditAtBooking(const CFunctionCodeData& code, bool credit);
  void AddSlotMinutes(int minutes);
  void PostAtLastGo(int rounded, int end);
  void PostAtCome(int rounded, const BookingList& bookings, size_t index);
  void CreditDayCodes(bool withBookings);
  void CreditDayCode(int code, int given);
  CDayEvaluation m_eval;

  // Results, balances and vacation.
  bool ReadLastValidRow(const QString& cardNr, QString& date, int& balance);
  bool IsSettlementDay(const QString& date, bool monthStart) const;
  // finalWriteFollows: the day is written again once its evaluation is
  // complete, and this write may leave the row to that one.
  void WriteDayRow(const CDayResult& record, const QString& date, int* changeFlag, bool finalWriteFollows);
  FieldValues DayRowValues(const CDayResult& record, bool flexUsed) const;
  // Those of the row's values that a day's final write reads back from its
  // first: the carried accounts, the vacation value, the target and the saved time.
  FieldValues ReadBackValues(const CDayResult& record) const;
  bool LeaveRowToFinalWrite(const CDayRowStore::Table& rows, const CDayRowStore::Row* row, const QString& date,
                            const CDayResult& record);
  std::optional<CDayRowStore::Row> TakeFirstWrite(const QString& date);
  void BookVacationChange(const CDayResult& record, const QString& date, double change, double amount, bool planned);
  void WriteFlexRow(const QString& cardNr, const QString& date);
  // The run's store of day rows, or the given one for a write outside a run.
  CDayRowStore& DayRows(std::optional<CDayRowStore>& own);
  CDayRowStore::Table* DayResultRows(std::optional<CDayRowStore>& own, const QString& table, const QString& cardNr);
  // How a run asks the store for the person's rows of a day-row and a project-row table.
  static CDayRowStore::Request DayResultRequest(const QString& table, const QString& cardNr);
  static CDayRowStore::Request ProjectRowRequest(const QString& table, const QString& cardNr);
  void WriteMonthEnd(const CDayResult& month, const QString& yearMonth);
  // The week's tiers post with the current split and count a flag digit 1..9
  // as checked; the month's post into the record alone, checked by a "1".
  enum class SumTierKind { Week, Month };
  // Posts the actual time above each threshold, up to the next higher one,
  // into the tier's time accounts; returns the minutes of the checked tiers.
  int PostSumTiers(CDayResult* record, int actual, const std::array<int, 5>& thresholds,
                   const std::array<CSumRule, 5>& sums, SumTierKind kind);
  void PlanVacationDay(const QString& date, const QString& person);
  // The re-chaining's two kinds of stored day; both return the new balance.
  struct StoredChainValues;
  int ReevaluateStoredDay(const QString& card, const QString& date, int balance);
  int SettleStoredDay(CDbTable& row, const QString& card, const QString& date, int balance,
                      StoredChainValues& stored);

  // The recalculation driver (TimeCalcDriver.cpp).
  struct CPeriod;
  int ReadPerson(const QString& person);
  // A read of the person's PersStam row with those of the columns the table
  // has: the row is wide, and every column costs the driver and the server.
  static QString PersonRowQuery(const QString& person, const QStringList& columns);
  bool OpenMasterTables();
  void CloseMasterTables();
  int CalcOnce(const QString& from, const QString& to, const QString& person, bool& mayRetry);
  QString FirstDayWritten(const CPeriod& period, const QString& person, const QString& limit);
  int GapStart(const QString& person, QString& first);
  void CreateDayTables(const CPeriod& period, const QString& firstWritten);
  void StartOfPeriod(CPeriod& period);
  void RaiseToLockedPeriod(QString& first, const QString& limit);
  void LoadStartValues(CPeriod& period, const QString& person, const QString& limit);
  void ReadDatedRows(const QString& person);
  void RunDayLoop(CPeriod& period, const QString& person);
  void CalcDay(CPeriod& period, const QString& person);
  void NextDayOfLoop(CPeriod& period, const QString& person, bool closeMonth);
  void TimeGroupOfDay(const QString& date);
  bool IsSchoolHoliday(const QString& date) const;
  // TGChange and Schoolho rows read once per calculation: from, to, value.
  struct CDatedRow {
    QString from;
    QString to;
    QString value;
  };
  std::vector<CDatedRow> m_timeGroupChanges; // of the person, by From
  std::vector<CDatedRow> m_schoolHolidays;   // by From

  // The progress window.
  ICalcProgress* m_pProgress = nullptr;
  int m_nDaysDone = 0;
  int m_nDaysTotal = 0;

  CCarriedValues m_carried;
  CPersonData m_person;
  int m_nOnlyOneDay = 0; // GeneralOptions C_ONLY1DAY

  // Tables kept open during a calculation.
  CDbTable m_mcDef;
  CDbTable m_periodPlans;    // Cyclus
  CRowsByDate<int> m_dayPlanChanges;             // DpChange: the day plan of a date
  CRowsByDate<CDayPlanDetails> m_dayPlanDetails; // DP<YYYYMM> of the current month

  // Lists of the current period.
  std::deque<CDayResult> m_splits; // the day's cost and project splits
  std::vector<CAccountFactor> m_factors; // time accounts only
  bool m_bFactorsLoaded = false;
  std::vector<CAbsenceEntry> m_absences;
  std::vector<CCarriedAccount> m_carriedAccounts;
  CCalcCache m_cache;
  CDayRowStore* m_pDayRows = nullptr; // while a run goes on
  // Read once in the run's transaction (whose snapshot gives every later
  // read the same rows); empty outside a run.
  struct RunReads {
    std::optional<VacationPerson> vacationPerson;
    std::optional<CVacationSettings> vacationSettings;
  };
  RunReads m_runReads;
  bool m_bLockedPeriodTold = false;   // once per call, not once per attempt
  QString m_strNotStored;
  std::vector<int16_t> m_absenceCodes;   // the day's absence codes
  std::vector<int16_t> m_absenceMinutes; // and their minutes

  // The loaded plans.
  CDayPlanData m_dayPlan;
  CRoundingPlan m_roundingPlan;
  CTimeGroupData m_timeGroup;
  CPeriodPlanData m_periodPlan;

  // The current day.
  CDayResult m_dayRecord;
  FlexTable m_flex;
  CDayPlanState m_day;
  int m_nRememberedCode = -1; // function code carried over days without bookings
  int m_nAbsenceHours = 0;    // of the current absence
  int m_nAbsenceMinutes = 0;
  int m_nAbsencePriority = 0; // the highest seen on the day
  int m_nHard15 = 0;
  int m_nSavedTimeCorrection = 0; // between the new and the stored Hard8
  // The date and day row as a first write left to the final one would have left it.
  std::optional<std::pair<QString, CDayRowStore::Row>> m_firstWrite;
  QString m_currentCost;    // of the booking being evaluated
  QString m_currentProject;
  CFrameOverrides m_frameOverrides;
  bool m_bStatusChanged = false; // a booking's Sft is to be rewritten
};

#pragma once
// The computation document of the report engine: one report request (a list
// definition of table Report or an export mask of ExpMaskN) becomes a chain
// of row blocks: a block per person (day list), one block for the whole
// list (sum list, or a day list without page breaks).

#include "calc/BookingItem.h"
#include "calc/DayResult.h"
#include "calc/HolidayList.h"
#include "calc/PlanData.h"
#include "calc/VacationYear.h"
#include "common/data/DbTable.h"
#include "reports/DayValueItem.h"
#include "reports/ExportMarks.h"
#include "reports/RecalcProgressDlg.h"
#include "reports/ReportColumn.h"
#include "reports/ReportRow.h"
#include "shell/Document.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct GroupPersonNode;
class CDayRowStore;
class CReportRequest;

class CTestDoc : public CDocument {
public:
  static constexpr int kColumns = 20;
  static constexpr int kMaxTables = 9; // the person table and eight the columns name
  using Sums = std::array<double, kColumns>;

  CTestDoc();
  ~CTestDoc() override;
  CTestDoc(const CTestDoc&) = delete;
  CTestDoc& operator=(const CTestDoc&) = delete;

  bool OnNewDocument() override;
  // Computes the current request into the row chain; false only when the
  // column set-up failed.
  bool Calculate();

  // Appends an empty block and makes it the current one.
  void AddRow();
  void FreeRows();

  // The time group of the person's TGChange row that applies at the date.
  bool FindTimeGroupAt(QString& timeGroup, const QString& date, const QString& fileNr);

  // The column set-up at the start of a person's day loop: column records,
  // headings of the current block, the table list with its tables opened.
  // False, after a message, for a definition without headings or with more
  // source tables than the list holds.
  bool SetupColumns();
  // Closes the column tables but the day table, and the field catalog.
  void CloseColumnTables();

  // One person's day loop over m_strDate .. m_strEndDate into the current
  // block; false only when the column set-up failed.
  bool BuildPersonRows();
  // "IF Fn op operand" over the day values (column n is value n-1); the
  // text is cut to what follows the condition.
  static bool CheckCondition(QString& condition, const Sums& values);
  // Appends a week-sum line to the current block and clears the week sums.
  void AddWeekSum(int lastColumn, const QString& label, Sums& weekSums);
  // The lines of the current block: the longest column in use, all cut to
  // or filled up to a count (export fills with the last text of the lines
  // from `from` on).
  int LongestColumn() const;
  void CutColumns(int lines);
  void FillColumns(int lines, bool numberLines, int from = 0);
  // Export mode, for the rows of a day-table query step: true when the day
  // was exported before, so that its corrections of chexcnt stand in for
  // them (DayCorrection walks them); notes the row to mark or the
  // corrections used.
  bool ExportStepRows(CDbTable& dayRows);
  // m_Chexcnt on that day's first correction (first) or its next; false
  // past its last. A person's month of corrections is read with one statement.
  bool DayCorrection(bool first);
  // Once the export file is whole: marks the noted day rows exported and
  // deletes the corrections used, in one transaction. False when it failed
  // (nothing marked, nothing deleted).
  bool MarkExported();

  // One line of the day step for the day record: a cell text per column,
  // the column sums and day values. True when a day-value column found no
  // values: the day loop drops the lines of the step.
  virtual bool EvaluateDayColumns(int lastColumn, CDayResult& group);
  // The person line, the total line, the line conditions and the padding
  // of the block at the end of an entry's pass.
  virtual void ClosePersonLine(int lastColumn);
  // The block's head texts and the view's flags, when a person's block is
  // begun; the balance and vacation blocks at m_strDate after the day loop.
  virtual void FillPageHead();
  virtual void FillBalances();
  virtual void FillVacation();
  // The column formula ("F1+F2*3", strictly left to right) by FormatHashMask;
  // empty for an empty formula.
  virtual QString EvaluateColumnFormula(const QString& formula, const Sums& values, const QString& format);

  // The values the field codes show (day, person and lookup sources).
  // The day's bookings (comes at even, goes at odd places) and their text,
  // eight characters an entry; moves the booking window on to the day.
  using RowValues = QHash<QString, QString>;
  static QString RowValue(const RowValues& row, const QString& field);
  static RowValues CurrentRow(CDbTable& table);
  // Export mode: the first of the step's corrections, for the day values.
  std::optional<RowValues> CorrectionRow();
  QString ReadDayBookingText(const QString& day, const QString& cardNr, int table, const QString& field,
                             BookingList& bookings);
  // The day plan of the day: the day row's Hard9, else the period plan's
  // with the holiday plans; -3 without a period plan, -4 before its start.
  int GetDayPlanNo(const QString& day, const QString& cardNr);
  QString GetPersonField(const QString& cardNr, const QString& field, const QString& format, int width, int code);
  // The day's account values: the five base values labelled by the
  // department, then the named time and count accounts. Always 1.
  int BuildDayValueList(std::vector<CDayValueItem>& items, const QString& day, const QString& cardNr);
  // length 0: the text cut to width; else the length characters from width on.
  QString GetDepartmentField(const QString& field, int width, int length);
  QString GetCostCentreField(const QString& key, const QString& field, int table, const QString& format);
  QString GetProjectField(const QString& key, const QString& field, int table, const QString& format);
  QString GetPassKeyField(const QString& field, int width, int table, const QString& format);
  QString GetBankKeyField(const QString& field, int width, int table, const QString& format);
  QString GetFunctionCodeText(int code, const QString& column);
  // Cuts a decimal text two places behind its point (12.3456: 12.34).
  static void TrimToTwoDecimals(QString& text);
  // The named column of the day table's current row; value holds the code
  // on entry and the column's number on return.
  QString GetDayTableValue(const QString& day, const QString& cardNr, int table, const QString& field, double& value,
                           const QString& format);
  // Total, taken, planned, carried-over and remaining days of a vacation year.
  using VacationFigures = std::array<double, 5>;
  QString GetRemainingVacation(const QString& day, const QString& format, VacationFigures* figures = nullptr);
  // The year's total less the vacation days of the day rows up to the day.
  QString GetRemainingVacationAt(const QString& day, const QString& format, VacationFigures* figures = nullptr);
  // 1 when the count account is kept in minutes ("V").
  int IsTimeAccount(int code);
  void GetPlannedVacation(QString& text, const QString& date, const QString& format);
  // The document's "#" mask: integer places, a separator, decimal places.
  static void FormatHashMask(QString& text, double value, const QString& mask);
  // Mode 1: the running export number of this export.
  virtual void NextExportNumber();
  // What an export marks once its file is whole: day rows sent for the
  // first time, and the chexcnt rows whose corrections went out.
  CExportMarks m_exportMarks;

  // The definition.
  QString m_strName;
  QString m_strHeaderFile;
  QString m_strHeaderText;
  QString m_strFooter;
  QString m_strFilter1, m_strFilter2;
  QString m_strRow1, m_strRow2;
  int m_nFilterHeader = 0;
  int m_nFilterFooter = 0;
  int m_nPageFormat = 0;  // 0 day list, 1 sum list; 2 is stored as 0 with m_bOneBlock
  // 0 the entries are persons; a list's 1 departments; an export mask's
  // 1 time groups, 2 departments, 3 cost centres
  int m_nPerPerson = 0;
  bool m_bOneBlock = false;
  bool m_bExport = false;
  int m_nMode = 0; // of the request: 0 report, 1 export
  int m_nDateStyle = 0;  // 0 portrait, otherwise landscape
  QString m_strFromText, m_strToText; // the period as DD.MM.YY when the definition prints it
  bool m_bPersHead = false, m_bSums = false, m_bBalances = false, m_bAbsence = false;
  bool m_bWeekSum = false;
  bool m_bFirm = false;
  CDbTable m_Definition;

  // The request.
  QString m_strProjects;  // quoted project codes for "project in (...)"; empty: all
  QString m_strProjectNo;
  QString m_strExportNo;

  // The current person or entry.
  QString m_strPersId;    // FileNr; empty when none
  QString m_strPersName;
  QString m_strDptmt, m_strCost, m_strPass, m_strBlz;
  QString m_strStartCyc;
  QString m_strGroupName;
  std::array<int, 6> m_nTpHol{};  // TpHol, TpHol2 .. TpHol6
  int m_nTpPreHol = 0;
  QString m_szCyclus;
  bool m_bNextEntry = false;
  QMap<int, QStringList> m_exportGroups; // a grouped export's persons by group code

  // The day loop.
  QString m_strDate;    // YYYYMMDD
  QString m_strEndDate; // YYYYMMDD
  int m_nLineNo = 0;
  int m_nLines = 0;
  int m_nTargetDays = 0;
  int m_nPrevWindowEnd = -1;
  int m_nWindowEnd = 0;
  bool m_bBookingsRead = false;
  int m_nDayPlan = -1;
  int m_nExported = 0;
  CDbTable m_Chexcnt;
  QString m_strCorrectionDay;   // the day whose corrections the step took
  QString m_strCorrectionMonth; // person|month read into m_Chexcnt
  QString m_strCorrectionColumns = QStringLiteral("*"); // what the day loop reads of m_Chexcnt
  // Day values of the day step; the person line reads m_Items1.
  std::vector<CDayValueItem> m_Items1, m_Items2, m_Items3;
  int m_nActualTotal = 0;
  int m_nTargetTotal = 0;
  int m_nClosingBalance = 0;
  Sums m_dGrandTotal{};
  Sums m_dGroupTotal{};
  Sums m_dPersonTotal{};
  Sums m_dWeekSum{};
  Sums m_dDayValue{};

  // The columns and their tables.
  std::array<CReportColumn, kColumns> m_Columns;
  int m_nLastColumn = 0;
  // Entry 0 is the person table PersStam; further entries in the order the
  // columns name them. "Counter" (the day table) is not opened.
  std::vector<std::unique_ptr<CDbTable>> m_pTables;
  QStringList m_strTableName;
  int m_nDayTable = -1;
  int m_nDayTable2 = -1;
  int m_nDepsTable = -1;
  QStringList m_dayFields;   // the day-table columns the definition reads
  bool m_bProjectSplit = false; // a column of code 203 or 204: read cj
  CDbTable m_ListFlds;
  std::unique_ptr<CDbTable> m_pCyclus;
  CDbTable m_TGChange;

  CReportRow* m_pFirstRow = nullptr;
  CReportRow* m_pCurRow = nullptr;
  CReportRow* m_pLastRow = nullptr;
  CReportRow* m_pMarkRow = nullptr;

  CRecalcProgressDlg m_Progress;

  // The day rows.
  HolidayList m_pHolidays;     // holiday group "  1" of the current year
  bool m_bQueryPerDay = false; // a day-table statement per day also in day mode (the benchmark compares)

private:
  // The definition's row and the tables of the whole calculation; false
  // when the mode or the definition is unknown (the document stays empty).
  bool OpenTables(const CReportRequest& request);
  void ReadDefinition();
  QString Definition(const QString& column);
  void CloseTables();
  bool RunEntries(const GroupPersonNode* entries, const CReportRequest& request);
  // The next person of the entry into m_strPersId, one per pass.
  void FindEntryPerson(const GroupPersonNode& entry);
  // The file numbers of a group entry's persons in name order.
  QStringList GroupPersons(const QString& key);
  QStringList DepartmentPersons(const QString& department);
  // A grouped export: one entry per group of the chosen persons, by group
  // code, named as the group; its persons are the chosen ones only.
  GroupPersonNode* ExportGroupEntries(const GroupPersonNode* persons);
  bool SeekPerson(const QString& fileNr);
  void ReadPersonValues();
  void ReadTimeGroup();
  bool PersonBlock(const GroupPersonNode& entry, const GroupPersonNode& firstEntry, const CReportRequest& request);
  void HeadOnlyBlock(const GroupPersonNode& entry);
  // The per-day variant of department lists in page format 0.
  bool CalculatePerDay(const GroupPersonNode* entries, const CReportRequest& request);
  static bool IsPeriodDay(const QString& day, const QString& lastDay);
  bool CalculateDay(const GroupPersonNode& entry, const QString& day);
  // Column set-up steps.
  bool AddColumnTable(CReportColumn& column, const QString& dbName);
  void OpenColumnTables();
  CDbTable& Persons() { return *m_pTables[0]; }
  // The week-sum line's text of a column.
  QString WeekSumText(const CReportColumn& column, double sum, const Sums& weekSums);
  bool IsSpecialAccount(const QString& tag, const QString& code, const QString& type);
  QHash<QString, bool> m_specialAccounts; // Cntnames, once per calculation

  // Forgets the previous person's day rows and bookings.
  void StartPersonSources();
  // The page head's parts.
  void FillPersonHead();
  // The time group valid at the day, else the person's own.
  QString TimeGroupAt(const QString& day);
  int OpeningBalance(const RowValues* group);
  int ForfeitedBalance(const RowValues* group, int closing);
  // Source helpers. A row is kept as its values by lower-case column name.
  // The person's day-table row of a day: from the month's rows, read once
  // per person and month, or (per-day path) with a statement of its own.
  std::optional<RowValues> DayRow(const QString& day, const QString& columns);
  void ReadMonthDayRows(const QString& month);
  // A row found by seek, kept for the calculation (per-day path: read each time).
  const RowValues* CachedRow(const QString& key, const std::function<bool(CDbTable&)>& seek);
  // A lookup table's row by key on the tag (empty: the table's first).
  const RowValues* LookupRow(const QString& table, const QString& tag, const QString& key,
                             const QString& type = QString());
  // A column of the table list's table by key; a null text when not found.
  QString LookupField(int table, const QString& key, const QString& field);
  QString PersonValue(const QString& field);
  bool VacationYearRecord(const QString& day, CVacationYear& record);
  QStringList DayComments(const QString& day, int pieceLength);
  // The text of a date, weekday or lookup-table column; nothing for other codes.
  std::optional<QString> MasterColumnText(int column);
  // Person line parts.
  void AppendBookingPieces(int column, const QString& text);
  void AppendPersonText(int column, int dateColumn);
  void AppendItemTexts(int column, const std::vector<CDayValueItem>& items, int dateColumn);
  void AppendItemValues(int column, const std::vector<CDayValueItem>& items);
  void PersonLineNumeric(int column, bool due);
  bool PersonConditionsHold();
  void PadColumns();
  std::map<QString, std::optional<RowValues>> m_lookupRows;
  std::map<QString, std::optional<RowValues>> m_monthDayRows; // the current person's, by day
  QStringList m_loadedMonths;     // person|month read into m_monthDayRows
  QString m_strMonthColumns = QStringLiteral("*");
  std::map<QString, std::optional<CPeriodPlanData>> m_periodPlans;
  std::unique_ptr<CDayRowStore> m_pBookingRows; // the person's bookings, a month in one statement
  // One person-line call.
  bool m_bDrop = false;
  std::vector<int> m_deleteLines; // lines to remove from every column

  // The department walk: the persons of the current entry in name order.
  QStringList m_deptPersons;
  qsizetype m_nDeptPerson = 0;
  int m_nDepsColumns = 0;
  bool m_bColumnsFailed = false;
  bool m_bTGChangeOpen = false;
};

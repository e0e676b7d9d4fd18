#pragma once
// The computation document of the report engine: one report request (a list
// definition of table Report or an export mask of ExpMaskN) becomes a chain
// of row blocks: a block per person (day list), one block for the whole
// list (sum list, or a day list without page breaks).

#include "calc/DayResult.h"
#include "common/data/DbTable.h"
#include "reports/RecalcProgressDlg.h"
#include "reports/ReportColumn.h"
#include "reports/ReportRow.h"
#include "shell/Document.h"

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

struct GroupPersonNode;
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

  // Filled by the later report parts. Until then a day evaluation gives an
  // empty cell per column in use and the rest does nothing.
  // True asks to drop the lines of the current step.
  virtual bool EvaluateDayColumns(int lastColumn, CDayResult& group);
  virtual void ClosePersonLine(int lastColumn);
  virtual void FillPageHead();
  virtual void FillBalances();
  virtual void FillVacation();
  virtual QString EvaluateColumnFormula(const QString& formula, const Sums& values, const QString& format);
  // Mode 1: the running export number of this export.
  virtual void NextExportNumber();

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
  int m_nPerPerson = 0;   // 0 the entries are persons, 1 departments
  bool m_bOneBlock = false;
  bool m_bExport = false;
  int m_nDateStyle = 0;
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

private:
  // The definition's row and the tables of the whole calculation; false
  // when the mode or the definition is unknown (the document stays empty).
  bool OpenTables(const CReportRequest& request);
  void ReadDefinition();
  QString Definition(const QString& column);
  void CloseTables();
  bool RunEntries(const CReportRequest& request);
  // The next person of the entry into m_strPersId, one per pass.
  void FindEntryPerson(const GroupPersonNode& entry);
  // The file numbers of a department's persons in name order.
  QStringList DepartmentPersons(const QString& department);
  bool SeekPerson(const QString& fileNr);
  void ReadPersonValues();
  void ReadTimeGroup();
  bool PersonBlock(const GroupPersonNode& entry, const CReportRequest& request);
  void HeadOnlyBlock(const GroupPersonNode& entry);
  // The per-day variant of department lists in page format 0.
  bool CalculatePerDay(const CReportRequest& request);
  static bool IsPeriodDay(const QString& day, const QString& lastDay);
  bool CalculateDay(const GroupPersonNode& entry, const QString& day);
  // Column set-up steps.
  bool AddColumnTable(CReportColumn& column, const QString& dbName);
  void OpenColumnTables();
  CDbTable& Persons() { return *m_pTables[0]; }

  // The department walk: the persons of the current entry in name order.
  QStringList m_deptPersons;
  qsizetype m_nDeptPerson = 0;
  int m_nDepsColumns = 0;
  bool m_bColumnsFailed = false;
  bool m_bTGChangeOpen = false;
};

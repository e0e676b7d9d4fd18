#pragma once
// The computation document of the report engine: one report request (a list
// definition of table Report or an export mask of ExpMaskN) becomes a chain
// of row blocks, one per page, person or list.

#include "calc/DayResult.h"
#include "reports/ReportRow.h"
#include "shell/Document.h"

#include <QString>
#include <array>
#include <vector>

class CTestDoc : public CDocument {
public:
  static constexpr int kColumns = 20;
  using Sums = std::array<double, kColumns>;

  CTestDoc();
  ~CTestDoc() override;
  CTestDoc(const CTestDoc&) = delete;
  CTestDoc& operator=(const CTestDoc&) = delete;

  bool OnNewDocument() override;
  // False only when the column set-up failed.
  bool Calculate();

  // Appends an empty block and makes it the current one.
  void AddRow();
  void FreeRows();

  // One person's day loop over m_strDate .. m_strEndDate into the current
  // block; false only when the column set-up failed.
  bool BuildPersonRows();
  // "IF Fn op operand" over the day values (column n is value n-1).
  static bool CheckCondition(QString& condition, const Sums& values);
  // Appends a week-sum line to the current block and clears the week sums.
  void AddWeekSum(int lastColumn, const QString& label, Sums& weekSums);

  CReportRow* m_pFirstRow = nullptr;
  CReportRow* m_pCurRow = nullptr;
  CReportRow* m_pLastRow = nullptr;
  CReportRow* m_pMarkRow = nullptr;

  QString m_strDate;    // YYYYMMDD
  QString m_strEndDate; // YYYYMMDD
  QString m_strPersId;
  QString m_strProjects;
  QString m_strStartCyc;
  int m_nPageFormat = 0;
  int m_nLastColumn = 0;
  int m_nLines = 0;
  bool m_bWeekSum = false;
  Sums m_dDayValue{};
  Sums m_dWeekSum{};
};

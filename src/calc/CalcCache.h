#pragma once
// Rows that stay the same during one calculation run, read once when first
// asked for. A run is one engine object's life, over all the persons it
// calculates; the next run builds its own, so it sees other workstations'
// edits. Everything kept is read again as soon as this connection writes
// its table or changes the catalog.

#include "calc/FunctionCode.h"
#include "calc/HolidayList.h"
#include "calc/PlanData.h"
#include "calc/VacationYear.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class CDbTable;

class CCalcCache {
public:
  CCalcCache();
  ~CCalcCache();
  CCalcCache(const CCalcCache&) = delete;
  CCalcCache& operator=(const CCalcCache&) = delete;

  // The McDef row of the code; null when there is none.
  const CFunctionCodeData* FunctionCode(int code);
  // The rows of a plan table (DayProg, Breakgrp, RndGroup) that a Seek of
  // the code finds, positioned on the first (NotFound when there is none);
  // null when the table is missing.
  CDbTable* PlanRows(const QString& table, const QString& code);
  // The result of a query of the table, positioned on its first row (NotFound
  // when there is none, QueryRan false when it failed).
  CDbTable& QueryRows(const QString& table, const QString& sql);
  // The code's DayProg row read into a plan (all but its break windows);
  // null when there is none.
  const CDayPlanData* DayPlan(int code);
  // The code's RndGroup rows read into a rounding plan in stored order, the
  // slots without a row all 0; null when there is none.
  const CRoundingPlan* RoundingPlan(const QString& code);
  // GeneralOptions VacationFo: vacation is counted in hours, not days.
  bool VacationInHours();
  // Whether the table exists (a run asks every day for optional tables).
  bool TableExists(const QString& table);
  // The engine's holiday list of the year and holiday group.
  const HolidayNode* Holidays(int year, const QString& group);
  // The vacation deadline of the department (Deps).
  const CVacationDeadline& VacationDeadline(int department);

private:
  struct KeptRows {
    quint64 changes = 0; // of the table when read
    std::unique_ptr<CDbTable> rows; // null: no table
  };
  struct KeptValue {
    quint64 changes = 0;
    bool value = false;
  };
  struct KeptCodes {
    quint64 changes = 0;
    std::map<int, CFunctionCodeData> codes;
  };
  struct KeptHolidays {
    std::optional<quint64> changes; // none: not read yet
    HolidayList list;
  };
  std::optional<KeptCodes> m_functionCodes;
  std::map<std::pair<QString, QString>, KeptRows> m_planRows;
  std::map<std::pair<QString, QString>, KeptRows> m_queryRows;
  template <typename Plan>
  struct KeptPlan {
    quint64 changes = 0;
    std::optional<Plan> plan;
  };
  template <typename Plan, typename Code, typename Read>
  const Plan* KeptPlanOf(KeptPlan<Plan>& kept, const QString& table, const Code& code, Read read);
  std::map<int, KeptPlan<CDayPlanData>> m_dayPlans;
  std::map<QString, KeptPlan<CRoundingPlan>> m_roundingPlans;
  std::map<QString, KeptValue> m_tables;
  std::optional<KeptValue> m_vacationInHours;
  std::map<std::pair<int, QString>, KeptHolidays> m_holidays;
  struct KeptDeadline {
    std::optional<quint64> changes; // none: not read yet
    CVacationDeadline deadline;
  };
  std::map<int, KeptDeadline> m_deadlines;
};

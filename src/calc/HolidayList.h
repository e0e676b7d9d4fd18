#pragma once
// The public holidays of one year and one holiday group, as a singly linked
// list (BuildHolidayList builds it, HolidayRows.h). The list owns
// its nodes: dropping the first node frees the whole list.

#include <QString>
#include <memory>

struct HolidayNode {
  QString date; // YYYYMMDD
  std::unique_ptr<HolidayNode> next;
  int enabled = 1; // only enabled holidays make nodes
  int halfDay = 0;
  int type = 0;    // chooses the time group's holiday day plan
  QString text;
};

using HolidayList = std::unique_ptr<HolidayNode>;

// Frees every node of the list; an empty list is allowed.
inline void FreeHolidayList(HolidayList& list) { list.reset(); }

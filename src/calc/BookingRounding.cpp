/*
 * Rounds a booking time by the first plan entry that fits both its minute and its kind. That entry
 * alone decides: even if it leaves the time unchanged, later entries are not tried.
 */
#include "calc/BookingRounding.h"

bool BookTypeApplies(int bookType, int kind)
{
  switch (bookType) {
  case 0:
    return kind == kBookFirstCome;
  case 1:
    return kind == kBookFirstCome || kind == kBookCome;
  case 2:
    return kind == kBookGo || kind == kBookLastGo;
  case 3:
    return kind == kBookLastGo;
  default:
    return false;
  }
}

int RoundTimeByRule(const CRoundingRule& rule, int time)
{
  if (rule.RoundType == 1)
    return time >= rule.Value ? rule.To : rule.From;
  if (rule.RoundType != 0 || rule.IntervSize <= 0)
    return time;
  // With From 480, IntervSize 15 and Value 5, a time of 484 goes down to 480, while 485 reaches
  // the threshold and goes up to 495.
  for (int point = rule.From; point < rule.To; point += rule.IntervSize) {
    if (point < time && time < point + rule.IntervSize)
      return time >= point + rule.Value ? point + rule.IntervSize : point;
  }
  return time;
}

int RoundTimeByPlan(const CRoundingPlan& plan, int time, int kind)
{
  if (plan[0].Code == -1)
    return time;
  for (const CRoundingRule& rule : plan)
    if (rule.From <= time && time <= rule.To && BookTypeApplies(rule.BookType, kind))
      return RoundTimeByRule(rule, time);
  return time;
}

#pragma once
// The day's flex table: twenty slots of a flex account code and its value.
// Postings and formulas find a slot by its code; a day starts with all free.

#include <array>

struct CFlexSlot {
  int code = 0; // 0: free
  double value = 0.0;
};

using FlexTable = std::array<CFlexSlot, 20>;

// The slot holding the code; with add, else the first free one given the
// code and value 0. Null when there is none (or all slots hold other codes).
inline CFlexSlot* FindFlexSlot(FlexTable& table, int code, bool add)
{
  for (CFlexSlot& slot : table)
    if (slot.code == code)
      return &slot;
  if (!add)
    return nullptr;
  for (CFlexSlot& slot : table) {
    if (slot.code == 0) {
      slot.code = code;
      slot.value = 0.0;
      return &slot;
    }
  }
  return nullptr;
}

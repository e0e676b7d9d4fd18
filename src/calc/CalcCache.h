#pragma once
// Rows that stay the same during one calculation run, read once when first
// asked for. The run clears it at its start, so a later run sees edits.

#include "calc/FunctionCode.h"

#include <map>
#include <optional>

class CCalcCache {
public:
  void Clear();
  // The McDef row of the code; null when there is none.
  const CFunctionCodeData* FunctionCode(int code);

private:
  std::optional<std::map<int, CFunctionCodeData>> m_functionCodes;
};

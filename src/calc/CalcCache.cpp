#include "calc/CalcCache.h"

#include "common/data/DbTable.h"

void CCalcCache::Clear() { m_functionCodes.reset(); }

const CFunctionCodeData* CCalcCache::FunctionCode(int code)
{
  if (!m_functionCodes) {
    // The first row of a code counts, as a seek would find it.
    m_functionCodes.emplace();
    CDbTable rows;
    if (rows.Query(QStringLiteral("select * from mcdef order by code,rec_num"), true))
      for (bool row = !rows.NotFound(); row; row = rows.Next()) {
        CFunctionCodeData data = ReadFunctionCode(rows);
        m_functionCodes->emplace(data.Code, data);
      }
  }
  const auto found = m_functionCodes->find(code);
  return found == m_functionCodes->end() ? nullptr : &found->second;
}

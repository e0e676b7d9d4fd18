// The report document's export mode: the running export number, and the
// day rows and corrections an export sends, which are marked only once the
// export file is whole.
#include "reports/ExportCounter.h"
#include "reports/TestDoc.h"

#include "calc/RowValues.h"
#include "common/data/Database.h"
#include "common/format/TextUtil.h"

#include <algorithm>

namespace {
// Statements of the marking stay short however many days went out.
constexpr std::size_t kRowsPerStatement = 500;

bool RunForRows(const QString& head, const std::vector<int>& rows)
{
  for (std::size_t first = 0; first < rows.size(); first += kRowsPerStatement) {
    QStringList numbers;
    for (std::size_t n = first; n < std::min(rows.size(), first + kRowsPerStatement); ++n)
      numbers << QString::number(rows[n]);
    if (!theDatabase.Execute(head + numbers.join(QLatin1Char(',')) + QLatin1Char(')')))
      return false;
  }
  return true;
}
} // namespace

void CTestDoc::NextExportNumber() { m_strExportNo = AdvanceExportCounter(ExportCounterPath()); }

CDbTable& CTestDoc::ExportStepRows(CDbTable& dayRows)
{
  if (!m_bExport || dayRows.NotFound() || !IsPlainInteger(m_strPersId))
    return dayRows;
  // The month the step's statement read.
  const QString table = QStringLiteral("ct") + m_strDate.left(6);
  int recNo = dayRows.GetField(QStringLiteral("rec_num")).toInt();
  QString exported = dayRows.GetField(QStringLiteral("Hard13"));
  if (m_bProjectSplit) {
    // The project rows carry no mark: the person's day row of the first one does.
    Snapshot day;
    if (!theDatabase.Query(QStringLiteral("SELECT rec_num, hard13 FROM ") + table + QStringLiteral(" WHERE ")
                               + PersonKeyEquals(QStringLiteral("cardnr"), m_strPersId) + QStringLiteral(" AND datum=")
                               + SqlLiteral(dayRows.GetField(QStringLiteral("datum"))) + QStringLiteral(" ORDER BY rec_num"),
                           day)
        || day.rows.empty())
      return dayRows;
    recNo = day.rows.front()[0].value_or(QString()).toInt();
    exported = day.rows.front()[1].value_or(QString());
  }
  m_nExported = LeadingInt(exported);
  if (m_nExported == 0) {
    m_exportMarks[table].push_back(recNo);
    return dayRows;
  }
  if (!m_Chexcnt.Query(QStringLiteral("select * from chexcnt where ") + PersonKeyEquals(QStringLiteral("cardnr"), m_strPersId)
                           + QStringLiteral(" and datum=") + SqlLiteral(m_strDate) + QStringLiteral(" order by rec_num"),
                       true)
      || m_Chexcnt.NotFound())
    return m_Chexcnt;
  do
    m_usedCorrections.push_back(m_Chexcnt.GetField(QStringLiteral("rec_num")).toInt());
  while (m_Chexcnt.Next());
  m_Chexcnt.First();
  return m_Chexcnt;
}

std::optional<CTestDoc::RowValues> CTestDoc::CorrectionRow()
{
  if (m_Chexcnt.NotFound() || !m_Chexcnt.First())
    return std::nullopt;
  return CurrentRow(m_Chexcnt);
}

bool CTestDoc::MarkExported()
{
  if (m_exportMarks.empty() && m_usedCorrections.empty())
    return true;
  return RunInTransaction([this] {
    for (const auto& [table, rows] : m_exportMarks)
      if (!RunForRows(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Hard13=1 WHERE rec_num IN ("), rows))
        return false;
    return RunForRows(QStringLiteral("DELETE FROM chexcnt WHERE rec_num IN ("), m_usedCorrections);
  });
}

// The report document's export mode: the running export number, and the
// day rows and corrections an export sends, which are marked only once the
// export file is whole.
#include "reports/ExportCounter.h"
#include "reports/TestDoc.h"

#include "calc/RowValues.h"
#include "common/format/DateUtil.h"
#include "common/format/TextUtil.h"

void CTestDoc::NextExportNumber() { m_strExportNo = AdvanceExportCounter(ExportCounterPath()); }

bool CTestDoc::ExportStepRows(CDbTable& dayRows)
{
  if (!m_bExport || dayRows.NotFound() || !IsPlainInteger(m_strPersId))
    return false;
  const QString day = dayRows.GetField(QStringLiteral("datum"));
  CExportMarks::SentRow sent{dayRows.GetField(QStringLiteral("rec_num")).toInt(), m_strPersId, day,
                             dayRows.GetField(QStringLiteral("qv_stamp"))};
  QString exported = dayRows.GetField(QStringLiteral("Hard13"));
  if (m_bProjectSplit) {
    // The project rows carry no mark: the person's day row of the first one does.
    const auto dayRow = DayRow(day, QStringLiteral("rec_num,hard13,") + CExportMarks::StampColumn());
    if (!dayRow)
      return false;
    sent.recNo = RowValue(*dayRow, QStringLiteral("rec_num")).toInt();
    sent.stamp = RowValue(*dayRow, QStringLiteral("qv_stamp"));
    exported = RowValue(*dayRow, QStringLiteral("hard13"));
  }
  m_nExported = LeadingInt(exported);
  if (m_nExported == 0) {
    // The month the step's statement read.
    m_exportMarks.AddDay(QStringLiteral("ct") + m_strDate.left(6), sent);
    return false;
  }
  m_strCorrectionDay = m_strDate;
  for (bool row = DayCorrection(true); row; row = DayCorrection(false))
    m_exportMarks.AddCorrection({m_Chexcnt.GetField(QStringLiteral("rec_num")).toInt(), m_strPersId, m_strDate,
                                 m_Chexcnt.GetField(QStringLiteral("qv_stamp"))});
  return true;
}

bool CTestDoc::DayCorrection(bool first)
{
  const QString datum = QStringLiteral("datum");
  if (!first)
    return m_Chexcnt.Next() && m_Chexcnt.GetField(datum) == m_strCorrectionDay;
  const QString month = m_strPersId + QLatin1Char('|') + m_strCorrectionDay.left(6);
  if (m_strCorrectionMonth != month) {
    m_strCorrectionMonth = month;
    const QString from = m_strCorrectionDay.left(6) + QStringLiteral("01");
    const QString to = m_strCorrectionDay.left(6) + QString::number(DaysInMonthOfDate(m_strCorrectionDay));
    // Whole for the day value list. A failed statement leaves no rows: the
    // month counts as without corrections.
    const QString columns = m_strMonthColumns.startsWith(QLatin1Char('*')) ? QStringLiteral("*") : m_strCorrectionColumns;
    m_Chexcnt.Query(QStringLiteral("select ") + columns + QLatin1Char(',') + CExportMarks::StampColumn()
                        + QStringLiteral(" from chexcnt where ") + PersonKeyEquals(QStringLiteral("cardnr"), m_strPersId)
                        + QStringLiteral(" and datum>=") + SqlLiteral(from) + QStringLiteral(" and datum<=")
                        + SqlLiteral(to) + QStringLiteral(" order by datum,rec_num"),
                    true);
  }
  for (bool row = m_Chexcnt.First(); row; row = m_Chexcnt.Next()) {
    const QString day = m_Chexcnt.GetField(datum);
    if (day >= m_strCorrectionDay)
      return day == m_strCorrectionDay;
  }
  return false;
}

std::optional<CTestDoc::RowValues> CTestDoc::CorrectionRow()
{
  if (!DayCorrection(true))
    return std::nullopt;
  return CurrentRow(m_Chexcnt);
}

bool CTestDoc::MarkExported() { return m_exportMarks.Mark(); }

// The column set-up of the report document: the definition's columns over
// the field catalog ListFlds, and the tables the columns read.
#include "reports/TestDoc.h"

#include "common/format/TextUtil.h"
#include "platform/MessageBox.h"
#include "reports/FieldCodes.h"
#include "reports/ReportFormat.h"

namespace {
constexpr int kProjectCode = 203;
constexpr int kCostCode = 204;

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// Columns whose values are written as numbers by their format: the day
// figures (vacation, sickness, target days) and the count accounts.
bool WritesNumbers(const CReportColumn& column)
{
  return reportcodes::IsDayFigure(column.m_nCode)
         || column.m_strField.startsWith(QLatin1String("count"), Qt::CaseInsensitive);
}

// A number mask without places writes nothing: such a column without a
// format shows two decimals, as the vacation figures are shown elsewhere.
const QString kNumberFormat = QStringLiteral("#.##");
} // namespace

bool CTestDoc::SetupColumns()
{
  m_nDayTable = m_nDayTable2 = m_nPrevWindowEnd = m_nDepsTable = -1;
  m_pTables.resize(1);
  m_strTableName = QStringList{QStringLiteral("PersStam")};
  m_nDepsColumns = 0;
  m_nActualTotal = m_nTargetTotal = m_nClosingBalance = 0;
  m_bWeekSum = m_nPageFormat == 0 && Definition(QStringLiteral("WeekSum")).startsWith(QLatin1Char('T'));
  m_bFirm = Definition(QStringLiteral("Firm")).startsWith(QLatin1Char('T'));
  m_ListFlds.Open(QStringLiteral("ListFlds"));
  m_ListFlds.SetIndex(QStringLiteral("Code"));
  m_bProjectSplit = false;
  m_dayFields.clear();
  for (int i = 0; i < kColumns; ++i) {
    const QString heading = Definition(QStringLiteral("Header%1").arg(i));
    m_pCurRow->m_strHeadings[i] = heading;
    if (IsBlank(heading)) {
      if (i > 0)
        break;
      m_ListFlds.Close();
      ShowMessage(QStringLiteral("Keine Feldbezeichner vorgegeben!"), MB_OK, QStringLiteral("Fehler"));
      return false;
    }
    CReportColumn& column = m_Columns[i];
    const QString codeText = Definition(QStringLiteral("Field%1").arg(i));
    // A code missing from the catalog reads nothing rather than another code's source.
    const bool known = !IsBlank(codeText) && m_ListFlds.Seek(codeText.trimmed());
    const QString dbName = known ? m_ListFlds.GetField(QStringLiteral("DBNAME")).trimmed() : QString();
    column.m_nTable = -1;
    column.m_nDepsNo = 0;
    if (known && !dbName.contains(QLatin1String("NODB")) && !AddColumnTable(column, dbName))
      return false;
    column.m_nCode = LeadingInt(codeText);
    column.m_strField = known ? m_ListFlds.GetField(QStringLiteral("Field")).trimmed() : QString();
    if (dbName == QLatin1String("Counter") && !column.m_strField.isEmpty())
      m_dayFields << column.m_strField;
    column.SetFormatText(Definition(QStringLiteral("Format%1").arg(i)));
    column.m_nWidth = CReportColumn::WidthOf(column.m_strFormat, known ? m_ListFlds.GetField(QStringLiteral("Length")) : QString());
    if (column.m_strFormat.isEmpty() && WritesNumbers(column))
      column.m_strFormat = kNumberFormat;
    column.m_nLine = LeadingInt(Definition(QStringLiteral("Line%1").arg(i)));
    if (column.m_nCode == kProjectCode || column.m_nCode == kCostCode)
      m_bProjectSplit = true;
    m_nLastColumn = i;
  }
  OpenColumnTables();
  return true;
}

// Points the column at its table, appending the table to the list when it is
// new. A column on the count-account names needs the department table too.
bool CTestDoc::AddColumnTable(CReportColumn& column, const QString& dbName)
{
  QStringList names{dbName};
  if (dbName.contains(QLatin1String("Cntnames")))
    names << QStringLiteral("Deps");
  for (const QString& name : names) {
    qsizetype entry = m_strTableName.indexOf(name);
    if (entry < 0) {
      if (m_strTableName.size() >= kMaxTables) {
        m_ListFlds.Close();
        ShowMessage(QStringLiteral("Die Liste liest aus mehr als %1 Tabellen und kann nicht erstellt werden.")
                        .arg(kMaxTables - 1),
                    MB_OK, QStringLiteral("Fehler"));
        return false;
      }
      m_strTableName << name;
      entry = m_strTableName.size() - 1;
    } else if (name.contains(QLatin1String("Deps"))) {
      column.m_nDepsNo = ++m_nDepsColumns;
    }
    if (name == dbName)
      column.m_nTable = static_cast<int>(entry);
  }
  return true;
}

void CTestDoc::OpenColumnTables()
{
  for (qsizetype entry = 1; entry < m_strTableName.size(); ++entry) {
    QString& name = m_strTableName[entry];
    auto table = std::make_unique<CDbTable>();
    if (name.contains(QLatin1String("Clocking")))
      name = QStringLiteral("bk") + m_strDate.left(6);
    if (name.contains(QLatin1String("Deps")))
      m_nDepsTable = static_cast<int>(entry);
    if (name.contains(QLatin1String("Counter")))
      m_nDayTable = m_nDayTable2 = static_cast<int>(entry);
    else if (IsPlainTableName(name))
      table->Open(name);
    m_pTables.push_back(std::move(table));
  }
}

void CTestDoc::CloseColumnTables()
{
  for (qsizetype entry = 1; entry < static_cast<qsizetype>(m_pTables.size()); ++entry)
    if (entry != m_nDayTable)
      m_pTables[entry].reset();
  m_ListFlds.Close();
}

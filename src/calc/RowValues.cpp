#include "calc/RowValues.h"

#include "calc/DayResult.h"
#include "common/data/Database.h"
#include "common/data/DbTable.h"
#include "common/format/MinutesFormat.h"
#include "common/format/TextUtil.h"

int FieldInt(CDbTable& row, const QString& column) { return LeadingInt(row.GetField(column)); }

int SignedFieldMinutes(CDbTable& row, const QString& column) { return FromStoredMinutes(FieldInt(row, column)); }

QString SqlNumber(const QString& value) { return IsPlainInteger(value) ? value : QStringLiteral("NULL"); }

QString PersonKeyEquals(const QString& column, const QString& cardNr)
{
  bool converted = false;
  const qlonglong key = cardNr.toLongLong(&converted);
  const bool number = converted && IsPlainInteger(cardNr);
  return column + QLatin1Char('=') + (number ? SqlLiteral(QString::number(key)) : QStringLiteral("NULL"));
}

QString NumberedColumn(const char* name, int number) { return QLatin1String(name) + QString::number(number); }

QString OneDecimalText(double value)
{
  const QString text = QString::asprintf("%f", value);
  return text.left(text.indexOf(QLatin1Char('.')) + 2);
}

void AddRowAccounts(CDbTable& row, CDayResult& record)
{
  for (size_t n = 0; n < record.Count.size(); ++n)
    record.Count[n] += row.GetField(NumberedColumn("Count", static_cast<int>(n) + 1)).toDouble();
  for (size_t n = 0; n < record.Time.size(); ++n)
    record.Time[n] += FieldInt(row, NumberedColumn("Time", static_cast<int>(n) + 1));
}

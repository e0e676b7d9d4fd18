#include "calc/RowValues.h"

#include "common/Database.h"
#include "common/DbTable.h"
#include "common/MinutesFormat.h"
#include "common/TextUtil.h"

int FieldInt(CDbTable& row, const QString& column) { return LeadingInt(row.GetField(column)); }

int SignedFieldMinutes(CDbTable& row, const QString& column) { return FromStoredMinutes(FieldInt(row, column)); }

QString SqlNumber(const QString& value) { return IsPlainInteger(value) ? value : QStringLiteral("NULL"); }

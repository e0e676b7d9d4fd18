#include "common/data/GeneralOptions.h"

#include "common/data/DbTable.h"
#include "common/data/TableColumns.h"
#include "common/format/TextUtil.h"

#include <cstdlib>

namespace {
const QString kTable = QStringLiteral("GeneralOptions");
const QString kValue = QStringLiteral("buffer");

// The keys whose missing value is not empty.
const std::pair<const char*, const char*> kDefaults[] = {
  {"DBVersion", "-1"},  {"calctstype", "0"}, {"VacationFo", "0"}, {"FONTSIZE", "14"},
  {"RFIDFormat", "0"},  {"MsgDelay", "2000"}, {"FPALG", "10"},     {"ARCHIVEDAT", "0"},
  {"C_ONLY1DAY", "0"},  {"programlen", "3"},  {"RunAsServ", "0"},  {"UNTTTerms", "0"},
};

// The readers that select the row with a statement of their own.
QString QueryOption(const QString& key)
{
  CDbTable table;
  if (!table.Query(QStringLiteral("select * from generaloptions where id=") + SqlLiteral(key, QLatin1Char('"')), true)
      || table.NotFound())
    return GeneralOptionDefault(key);
  return table.GetField(kValue);
}
} // namespace

QString GeneralOptionDefault(const QString& key)
{
  for (const auto& [name, value] : kDefaults)
    if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(value);
  return QString();
}

QString ReadGeneralOption(const QString& key, const QString& fallback)
{
  CDbTable table;
  if (!table.Open(kTable) || !table.Seek(key))
    return fallback;
  return table.GetField(kValue);
}

QString ReadGeneralOption(const QString& key) { return ReadGeneralOption(key, GeneralOptionDefault(key)); }

int ReadGeneralOptionInt(const QString& key) { return LeadingInt(ReadGeneralOption(key)); }

double ReadGeneralOptionDouble(const QString& key)
{
  // The program keeps LC_NUMERIC at "C": atof reads a decimal point.
  return std::atof(ReadGeneralOption(key).toLatin1().constData());
}

bool WriteGeneralOption(const QString& key, const QString& value)
{
  CDbTable table;
  if (!OpenOrCreateTable(table, kTable))
    return false;
  // The key's rows are locked (without one, the place where it would go), so
  // a second workstation waits and then changes this one's row.
  return RunInTransaction([&] {
    Snapshot rows;
    if (!theDatabase.Query(QStringLiteral("SELECT rec_num FROM generaloptions WHERE id=? FOR UPDATE"), {key}, rows))
      return false;
    if (rows.rows.empty())
      return table.AppendRow({{QStringLiteral("id"), key}, {kValue, value}});
    return theDatabase.Execute(QStringLiteral("UPDATE generaloptions SET `buffer`=? WHERE id=?"), {value, key});
  });
}

QString OptionsNotStoredText()
{
  return QStringLiteral("Die Einstellungen konnten nicht gespeichert werden. Bitte erneut versuchen.");
}

bool WriteGeneralOptionInt(const QString& key, int value)
{
  return WriteGeneralOption(key, QString::asprintf("%d", value));
}

bool WriteGeneralOptionDouble(const QString& key, double value)
{
  return WriteGeneralOption(key, QString::asprintf("%f", value));
}

int ReadProgramLength() { return qMax(3, LeadingInt(QueryOption(QStringLiteral("programlen")))); }

QString ReadVacationStart() { return QueryOption(QStringLiteral("vacstart")); }

/*
 * Turns the forms' texts into the values the organisation tables store, giving false for a text
 * that does not fit, and saves a cost unit together with the change of the default-project flag in
 * one transaction.
 */
#include "personnel/OrganisationValues.h"

#include "common/data/Database.h"
#include "common/format/DateUtil.h"

#include <QRegularExpression>
#include <algorithm>

bool ReadDeadline(const QString& text, QString& stored)
{
  // A text without a digit, placeholders and points included, counts as empty.
  const bool empty = !std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
  stored = empty ? QString() : DateEditTextToDate(text, false);
  return empty || !stored.isEmpty();
}

bool ReadHolidayMin(const QString& text, QVariant& stored)
{
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d{1,3}(\\.\\d{0,2})?|\\.\\d{1,2})$"));
  const QString value = text.trimmed();
  if (value.isEmpty()) {
    stored = QVariant();
    return true;
  }
  if (!number.match(value).hasMatch())
    return false;
  stored = value;
  return true;
}

bool ReadFactor(const QString& text, QString& stored)
{
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
  const QString value = text.trimmed();
  if (!value.isEmpty() && !number.match(value).hasMatch())
    return false;
  stored = QString::asprintf("%.6f", value.toDouble());
  // Ten characters hold 999.999999 or -99.999999; 1000 becomes 1000.000000, eleven characters, and
  // is refused.
  return stored.size() <= 10;
}

int StoredCostColor(int color, int blackReplacement) { return color == 0 ? blackReplacement : color; }

SaveResult SaveCostUnit(CMasterDataStore& store, int code, const FieldValues& values, bool defaultProject,
                        int recNo)
{
  SaveResult result = kSaveRefused;
  const bool stored = RunInTransaction([&] {
    // Runs before the save, which would otherwise lose its own flag too.
    if (defaultProject && !theDatabase.Execute(QStringLiteral("UPDATE projects SET `produktiv` = 0")))
      return false;
    result = store.Save(code, values, recNo);
    return result != kSaveRefused;
  });
  // A transaction that fails overrides the result the save already gave.
  return stored ? result : kSaveRefused;
}

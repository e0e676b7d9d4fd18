/*
 * Builds a batch's mark and checks one by computing it afresh from the records at hand and
 * comparing the two texts.
 */
#include "drivers/BatchMark.h"

#include <QCryptographicHash>
#include <QStringList>

QString BatchMark(const QString& kind, const std::vector<QByteArray>& records, size_t count)
{
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (size_t i = 0; i < count; ++i)
    hash.addData(records[i]);
  return QStringLiteral("%1 %2 %3").arg(kind).arg(count).arg(QString::fromLatin1(hash.result().toHex()));
}

size_t KnownRecords(const QString& kind, const std::vector<QByteArray>& records, const QString& mark)
{
  const QStringList parts = mark.split(QLatin1Char(' '));
  if (parts.size() != 3 || parts[0] != kind)
    return 0;
  const size_t count = parts[1].toULongLong();
  // The size check must come before BatchMark, which reads count records unchecked. A mark for 5
  // records against a delivery of 3 gives 0.
  return count > 0 && count <= records.size() && BatchMark(kind, records, count) == mark ? count : 0;
}

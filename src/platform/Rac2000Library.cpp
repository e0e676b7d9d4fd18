/*
 * Packs and unpacks the fixed-width booking record. Both directions must keep the same layout:
 * fields at 0, 5 and 25, with 5 + 20 + 40 = 65 bytes.
 */
#include "platform/Rac2000Library.h"

namespace {
void PutText(QByteArray& record, int offset, int length, const QString& text)
{
  // The last byte stays zero as the terminator, so a card of 45 characters is cut to 39.
  const QByteArray bytes = text.toLatin1().left(length - 1);
  record.replace(offset, bytes.size(), bytes);
}

QString TextAt(const QByteArray& record, int offset, int length)
{
  const QByteArray field = record.mid(offset, length);
  // A field without a zero is read at full width.
  return QString::fromLatin1(field.left(field.indexOf('\0') < 0 ? field.size() : field.indexOf('\0')));
}
} // namespace

QByteArray RacRecord(int kind, const QString& dateTime, const QString& card)
{
  QByteArray record(kRacRecordSize, '\0');
  PutText(record, 0, 5, QString::number(kind));
  PutText(record, 5, 20, dateTime);
  PutText(record, 25, 40, card);
  return record;
}

CRacFields DecodeRacRecord(const QByteArray& record)
{
  CRacFields fields;
  bool number = false;
  const int kind = TextAt(record, 0, 5).toInt(&number);
  fields.kind = number ? kind : -1;
  fields.dateTime = TextAt(record, 5, 20);
  fields.card = TextAt(record, 25, 40);
  return fields;
}

/*
 * Gives each family the record length it works with and turns the two shorter records into rows
 * for the base's StoreBookingRow.
 */
#include "drivers/TermType0.h"

CTermType0::CTermType0() { RecordLength = 86; }

CTermType1::CTermType1() { RecordLength = 52; }

int CTermType1::StoreBooking(const QString& record)
{
  const CBookingFields fields = DecodeBookingRecord(record);
  // A kind that is no booking returns 1 like a stored one, so it counts as handled although no row
  // is written.
  if (!IsBookingKind(fields.id))
    return 1;
  FieldValues row = BookingRow(fields);
  row.emplace_back(QStringLiteral("JobStr"), record.mid(33, 15));
  return StoreBookingRow(fields.card, fields.date, row);
}

bool CTermType1::IsBookingKind(const QString& id) const
{
  const int kind = id.toInt();
  return kind != 71 && kind != 72 && kind != 82;
}

CTermType2::CTermType2() { RecordLength = 36; }

int CTermType2::StoreBooking(const QString& record)
{
  const CBookingFields fields = DecodeBookingRecord(record);
  return StoreBookingRow(fields.card, fields.date, BookingRow(fields));
}

bool CTermType2::IsBookingKind(const QString& /*id*/) const { return true; }

#include "drivers/TermType4.h"

#include "common/format/MinutesFormat.h"
#include "platform/TextCodec.h"

int CTermType4::ReadBookings(QString& code)
{
  CReadSteps steps;
  steps.walkStaging = false;
  steps.closingExchange = true;
  return ReadPolled(code, steps);
}

void CTermType4::ResultsFailed(const QString& code) { JournalCommError(code); }

// STX "1715" '0', the card (nine places, blanks as '0'), the name, the
// balance of a flexible time group, '2', zeros, ETB. A person without time
// group is passed over; 0 when none with one is left.
int CTermType4::BuildPersonRecord(QByteArray& buffer)
{
  const std::optional<bool> flex = SeekPersonWithGroup();
  if (!flex)
    return 0;
  QByteArray record(130, '0');
  record.replace(15, 64, QByteArray(64, ' '));
  record.replace(6, 9, CardPlaces(PersTable.GetField(QStringLiteral("CardNr"))));
  record.replace(15, 16, ToCp1252(PersTable.GetField(QStringLiteral("Name"))).left(16).leftJustified(16, ' '));
  if (*flex) {
    const int minutes = BalanceToday(PersTable.GetField(QStringLiteral("FileNr")));
    const QByteArray balance = "Saldo :" + ToCp1252(FormatSignedMinutes(minutes));
    record.replace(63, 16, balance.left(16).leftJustified(16, ' '));
  }
  record[0] = NativeBytes::STX;
  record.replace(1, 4, "1715");
  record[79] = '2';
  record[129] = NativeBytes::ETB;
  buffer = record;
  return 1;
}

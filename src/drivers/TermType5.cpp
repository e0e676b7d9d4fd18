#include "drivers/TermType5.h"

#include <algorithm>
#include <cstdlib>

#include "platform/TextCodec.h"
#include "terminals/TermCommLink.h"

CTermType5::CTermType5()
{
  RecordLength = 36;
  PersonRecordLength = 20;
}

int CTermType5::ReadBookings(QString& code)
{
  CReadSteps steps;
  steps.dataJournal = false;
  steps.walkStaging = false; // Close stores what is staged
  steps.closingExchange = true;
  return ReadPolled(code, steps);
}

int CTermType5::SendResults(QString& code)
{
  const int result = CTermBase::SendResults(code);
  if (QueuedRecalc) {
    QString lastPerson;
    RunQueuedRecalc(lastPerson, 0);
  }
  return result;
}

int CTermType5::Open(QString& code)
{
  m_bStaging = true;
  return CTermBase::Open(code);
}

void CTermType5::Close()
{
  CTermBase::Close();
  m_bStaging = false;
  // The walk queues its persons in CalcTA, made before its transactions.
  if (OpenStagingTable() && EnsureIntakeTables())
    WalkStaging();
  StagingTable.Close();
}

// Staged as received while the line is open; else the staged text decoded:
// kind, date, time, the one-character code at 18 and the card.
int CTermType5::StoreBooking(const QString& record)
{
  if (m_bStaging)
    return StageRecord(record) ? 1 : 0;
  QString mc = record.mid(18, 1);
  const CBookingFields fields = DecodeBookingRecord(record);
  const FieldValues row{{QStringLiteral("Id"), fields.id},          {QStringLiteral("Date"), fields.date},
                        {QStringLiteral("Time"), fields.Minutes()}, {QStringLiteral("GtTn"), QString()},
                        {QStringLiteral("Mc"), TrimLeadingZeros(mc)}, {QStringLiteral("GsTn"), QString()}};
  return StoreBookingRow(fields.card, fields.date, row);
}

// These records carry no job part.
int CTermType5::StoreJobBooking(const QString& /*record*/) { return 1; }

QStringList CTermType5::TargetTables(const QString& record)
{
  return m_bStaging ? QStringList{} : CTermBase::TargetTables(record);
}

int CTermType5::ProcessReply(int step, int command)
{
  if (Journal.isOpen())
    Journal.write(Reply());
  if (int(BytesRead) != RecordLength)
    return CTermBase::ProcessReply(step, command);
  if (CommDlg)
    CommDlg->TickBusyIcon(1);
  CRecordChecks checks;
  checks.crLf = false;
  checks.showFailure = false;
  return RecordReply(Reply(), checks);
}

// STX "17" '0', the card (nine places), the balance of a flexible time group
// as sign and HHHMM, ETB; sent as 20 bytes with the check byte.
int CTermType5::BuildPersonRecord(QByteArray& buffer)
{
  const std::optional<bool> flex = SeekPersonWithGroup();
  if (!flex)
    return 0;
  QByteArray record(130, '0');
  record.replace(15, 64, QByteArray(64, ' '));
  record.replace(4, 9, CardPlaces(PersTable.GetField(QStringLiteral("CardNr"))));
  if (*flex) {
    const int minutes = BalanceToday(PersTable.GetField(QStringLiteral("FileNr")));
    const int magnitude = std::min(std::abs(minutes), 999 * 60 + 59); // three places of hours
    record[13] = minutes < 0 ? '-' : '0';
    record.replace(14, 5,
                   QByteArray::number(magnitude / 60).rightJustified(3, '0')
                     + QByteArray::number(magnitude % 60).rightJustified(2, '0'));
  }
  record[0] = NativeBytes::STX;
  record.replace(1, 2, "17");
  record[19] = NativeBytes::ETB;
  buffer = record;
  return 1;
}

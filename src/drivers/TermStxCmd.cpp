#include "drivers/TermStxCmd.h"

#include "common/data/TableColumns.h"
#include "common/format/MinutesFormat.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "terminals/TermClock.h"
#include "terminals/TermCommLink.h"

#include <QCryptographicHash>
#include <algorithm>

namespace {
constexpr char STX = 0x02, ETX = 0x03, ENQ = 0x05, ACK = 0x06, BEL = 0x07, ESC = 0x1B;
constexpr int kEscape = 301, kEnquiry = 302;
constexpr int kJobKind = 71, kPlainJobKind = 72, kAccessKind = 99;

// The fields of a booking text: date DDMMYYYY at 0, time hhmm at 9, the card
// at 14, job data from 21. Empty date when it or the time does not exist.
struct CStxBooking {
  QString date; // YYYYMMDD
  int minutes = 0;
  QString card;
};

bool IsDigits(const QString& text, qsizetype count)
{
  return text.size() == count && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

CStxBooking ParseBooking(const QString& booking)
{
  CStxBooking parsed;
  const QString date = booking.mid(4, 4) + booking.mid(2, 2) + booking.mid(0, 2);
  const QString time = booking.mid(9, 4);
  const int hour = time.left(2).toInt();
  const int minute = time.mid(2).toInt();
  if (IsDigits(date, 8) && QDate::fromString(date, QStringLiteral("yyyyMMdd")).isValid() && IsDigits(time, 4)
      && hour < 24 && minute < 60) {
    parsed.date = date;
    parsed.minutes = hour * 60 + minute;
  }
  parsed.card = booking.mid(14, 6);
  return parsed;
}

void ShowCommError()
{
  ShowMessage(QStringLiteral("Kommunikationsfehler"), MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
}

// A mark of the first count staged texts of an upload: the count and a digest.
QString UploadMark(const QStringList& groups, qsizetype count)
{
  const QByteArray joined = ToCp1252(groups.mid(0, count).join(QLatin1Char('\n')));
  return QStringLiteral("STX %1 ").arg(count)
         + QString::fromLatin1(QCryptographicHash::hash(joined, QCryptographicHash::Sha1).toHex());
}
} // namespace

int CTermStxCmd::SendCommand(int command)
{
  if (command == kEscape)
    WriteFrame(QByteArray(1, ESC));
  else if (command == kEnquiry)
    WriteFrame(QByteArray(1, ENQ));
  else
    WriteFrame(Frame.left(command));
  Retries = 0;
  return 1;
}

void CTermStxCmd::SendEscape() { SendCommand(kEscape); }

void CTermStxCmd::Close()
{
  SendEscape();
  CTermBase::Close();
}

void CTermStxCmd::JournalTimeout()
{
  JournalWrite(JournalStamp() + QStringLiteral("Kommunikationsfehler.\n"));
}

int CTermStxCmd::RunLoop(int (CTermStxCmd::*reply)(int, int), bool& failed)
{
  int state = StepSend;
  for (;;) {
    if (PumpAndCheckCancel())
      state = StepEnd;
    if (CommDlg)
      CommDlg->TickBusyIcon(1);
    switch (state) {
    case StepSend:
      SendCommand(kEnquiry);
      BlockRecords = 0;
      state = Receive(ReceiveLength);
      break;
    case StepRead:
      state = Receive(ReceiveLength);
      break;
    case StepReply:
      state = (this->*reply)(state, 0);
      break;
    case StepFailure:
      ShowCommError();
      failed = true;
      state = StepEnd;
      break;
    case StepTimeout:
    case StepFinished:
      return state;
    default:
      return StepEnd;
    }
  }
}

int CTermStxCmd::WakeUp()
{
  Step = 0;
  ReceiveLength = 1;
  bool failed = false;
  const int state = RunLoop(&CTermStxCmd::ProcessWakeUpReply, failed);
  if (state == StepTimeout) {
    JournalTimeout();
    ShowCommError();
  }
  return state == StepFinished ? 1 : 0;
}

int CTermStxCmd::HandshakeByte(const std::vector<CHandshakeStep>& steps)
{
  const char byte = Frame.at(0);
  const size_t step = size_t(Step++);
  if (step >= steps.size())
    return StepEnd;
  if (byte != steps[step].expected)
    return StepFailure;
  if (!steps[step].answer.isEmpty())
    WriteFrame(steps[step].answer);
  return steps[step].result;
}

// ENQ, then ACK answered by 'U', BEL by 'T', and ACK.
int CTermStxCmd::ProcessWakeUpReply(int /*step*/, int /*command*/)
{
  static const std::vector<CHandshakeStep> kWakeUp{
    {ACK, "U", StepRead}, {BEL, "T", StepRead}, {ACK, {}, StepFinished}};
  if (CommDlg)
    CommDlg->TickBusyIcon(1);
  return BytesRead == 1 ? HandshakeByte(kWakeUp) : StepFailure;
}

int CTermStxCmd::ReceiveRecords()
{
  Step = 0;
  ReceiveLength = 1;
  BlockCount = 0;
  PendingRecords.clear();
  m_groups.clear();
  m_bComplete = false;
  bool failed = false;
  const int state = RunLoop(&CTermStxCmd::ProcessRecordReply, failed);
  if (state == StepTimeout)
    JournalTimeout();
  if (m_bComplete && !PendingRecords.isEmpty()) {
    // The blocks after the last group of five are a group of their own.
    m_groups << PendingRecords;
    if (DataJournal.isOpen())
      DataJournal.write(ToCp1252(PendingRecords) + "\r\n");
    PendingRecords.clear();
  }
  return failed ? 0 : 1;
}

// ENQ, then ACK answered by "CU1", ACK by ENQ, then the blocks, each
// answered by ACK, until a single ACK ends the upload.
int CTermStxCmd::ProcessRecordReply(int /*step*/, int /*command*/)
{
  static const std::vector<CHandshakeStep> kUpload{
    {ACK, STX + QByteArray("CU1") + ETX, StepRead}, {ACK, QByteArray(1, ENQ), StepRead}, {ACK, {}, StepEnd}};
  if (CommDlg)
    CommDlg->TickBusyIcon(1);
  if (BytesRead == 1) {
    if (Step == 1)
      ReceiveLength = 20; // whatever the byte
    const bool ending = Step == 2;
    const int result = HandshakeByte(kUpload);
    m_bComplete = ending && result == StepEnd;
    return result;
  }
  if (Step != 2)
    return StepFailure;
  // Block 0 is a header; every block loses its first and last byte, block 1
  // four characters more, and a block 1 with nothing left means no data.
  if (BlockCount > 0) {
    QString text = FromCp1252(Frame.mid(1, int(BytesRead) - 2));
    if (BlockCount == 1) {
      text = text.mid(4);
      if (text.isEmpty()) {
        m_bComplete = true;
        return StepEnd;
      }
    }
    PendingRecords += text + QLatin1Char(';');
    if (BlockCount % 5 == 0) {
      m_groups << PendingRecords;
      if (DataJournal.isOpen())
        DataJournal.write(ToCp1252(PendingRecords) + "\r\n");
      PendingRecords.clear();
    }
  }
  WriteFrame(QByteArray(1, ACK));
  ++BlockCount;
  return StepRead;
}

// The staged texts of an upload sent again (after a run that ended before
// "CE1") begin with the texts staged then: only those after them are new.
bool CTermStxCmd::StageUpload()
{
  qsizetype known = 0;
  const QString stored = StoredMark();
  const qsizetype count = stored.section(QLatin1Char(' '), 1, 1).toLongLong();
  if (count > 0 && count <= m_groups.size() && UploadMark(m_groups, count) == stored)
    known = count;
  return TakeBatch(m_groups.mid(known), UploadMark(m_groups, m_groups.size())) != 0;
}

int CTermStxCmd::StoreBooking(const QString& record) { return StageRecord(record) ? 1 : 0; }

int CTermStxCmd::StoreJobBooking(const QString& /*record*/) { return 1; }

// The texts of an upload are staged as they came; they name no table.
QStringList CTermStxCmd::TargetTables(const QString& /*record*/) { return {}; }

int CTermStxCmd::ReadBookings(QString& code)
{
  StartClock();
  OpenDataJournal();
  if (!OpenStagingTable()) {
    CloseDataJournal();
    return 0;
  }
  Step = 0;
  if (!Open(code)) {
    StagingTable.Close();
    CloseDataJournal();
    return 0;
  }
  // An upload not received whole or not staged stays in the terminal, and
  // the read fails; what earlier reads staged is stored all the same.
  const bool uploaded = WakeUp() && ReceiveRecords() && m_bComplete && StageUpload();
  if (uploaded)
    SendEndCommand();
  Close();
  int result = uploaded ? 1 : 0;
  std::vector<std::pair<int, QString>> rows;
  if (StagingTable.Query(QStringLiteral("select * from tempamx where termtype = %1 order by rec_num").arg(TermTypeNo),
                         true))
    for (bool row = StagingTable.First(); row; row = StagingTable.Next())
      rows.emplace_back(StagingTable.GetRecNo(), StagingTable.GetField(QStringLiteral("buffer")));
  // Every row is tried; the first that failed gives the walk's result, and
  // it stays staged for the next walk.
  for (const auto& [recNo, buffer] : rows)
    if (const int stored = DecodeStagedRow(recNo, buffer); result == 1)
      result = stored;
  StagingTable.Close();
  return FinishRead(result);
}

// The row's kind, then one booking text per part: the head's date and time,
// the part (a card), the rest of the head. The row is claimed, all of its
// bookings stored and the row deleted in one transaction; a row that fails
// stays, a row another read took is passed over.
int CTermStxCmd::DecodeStagedRow(int recNo, const QString& buffer)
{
  const int kind = buffer.left(3).toInt();
  Step = kind;
  QStringList parts;
  const QString head = SplitRecord(buffer.mid(4), parts);
  QStringList bookings;
  for (const QString& part : parts)
    bookings << (head.left(14) + part + head.mid(14)).left(50);
  if (!CreateBookingTables(bookings))
    return 0;
  CDbTransaction transaction;
  const StagedClaim claim =
    transaction.IsOpen() ? ClaimStagedRow(QStringLiteral("tempamx"), QStringLiteral("rec_num"), recNo) : StagedClaim::Failed;
  if (claim != StagedClaim::Taken)
    return claim == StagedClaim::Gone ? 1 : 0;
  for (const QString& booking : bookings) {
    if (kind == kJobKind) {
      if (!StoreStxJobBooking(booking, kJobKind))
        return 0;
      continue;
    }
    if (!StoreStxBooking(booking))
      return 0;
    if (kind != kAccessKind)
      StoreStxJobBooking(booking, kPlainJobKind);
  }
  return transaction.Commit() ? 1 : 0;
}

bool CTermStxCmd::CreateBookingTables(const QStringList& bookings)
{
  for (const QString& booking : bookings) {
    const CStxBooking parsed = ParseBooking(booking);
    if (parsed.date.isEmpty())
      continue;
    QString card = parsed.card;
    QString person;
    int inJob = 0;
    FindCardOwner(TrimLeadingZeros(card), person, inJob);
    QStringList tables{person.isEmpty() ? QStringLiteral("Badbooks") : QStringLiteral("bk") + parsed.date.left(6)};
    if (!person.isEmpty() && inJob == 1)
      tables << QStringLiteral("jb") + parsed.date.left(6) << QStringLiteral("CalcBDE");
    for (const QString& table : tables) {
      CDbTable target;
      if (!OpenOrCreateTable(target, table))
        return false;
    }
  }
  return true;
}

QString CTermStxCmd::SplitRecord(const QString& text, QStringList& parts)
{
  const QString head = text.left(14);
  qsizetype start = head.size();
  qsizetype position = start;
  for (; position < text.size() - 1 && text.at(position) != QLatin1Char(';'); ++position) {
    if (text.at(position) == QLatin1Char('/')) {
      parts << text.mid(start, position - start);
      start = position + 1;
    }
  }
  return (head + text.mid(position)).left(50);
}

// A booking text whose date or time does not exist is written to the
// journal and not stored.
int CTermStxCmd::StoreStxBooking(const QString& booking)
{
  const CStxBooking parsed = ParseBooking(booking);
  if (parsed.date.isEmpty()) {
    WriteLog(JournalStamp() + QStringLiteral("Buchung mit ungültigem Datum nicht gespeichert: ") + booking
             + QLatin1Char('\n'));
    return 1;
  }
  const FieldValues row{{QStringLiteral("Id"), 31},      {QStringLiteral("Date"), parsed.date},
                        {QStringLiteral("Time"), parsed.minutes}, {QStringLiteral("GtTn"), 1},
                        {QStringLiteral("Sft"), 0},      {QStringLiteral("Mc"), 0},
                        {QStringLiteral("GsTn"), TermNr}};
  return StoreBookingRow(parsed.card, parsed.date, row);
}

int CTermStxCmd::StoreStxJobBooking(const QString& booking, int kind)
{
  const CStxBooking parsed = ParseBooking(booking);
  if (parsed.date.isEmpty())
    return 1;
  QString card = parsed.card;
  CMonthJob job;
  int inJob = 0;
  FindCardOwner(TrimLeadingZeros(card), job.person, inJob);
  if (job.person.isEmpty() || inJob != 1)
    return 1;
  job.date = parsed.date;
  job.minutes = parsed.minutes;
  job.kind = kind;
  job.gtTn = QStringLiteral("1");
  job.gsTn = TermNr;
  if (kind == kJobKind) {
    QString data = booking.mid(21);
    data.chop(1);
    job.jobStr = BuildJobStr(0, data, BbsJobPieces).value_or(data);
  }
  return StoreMonthJobBooking(job);
}

void CTermStxCmd::SendEndCommand()
{
  SendCommand(kEnquiry);
  Receive(1);
  WriteFrame(STX + QByteArray("CE1") + ETX);
  Receive(1);
}

// Date and time are taken before anything is sent; the hour has a blank in
// place of a leading zero.
int CTermStxCmd::SendTime(QString& code)
{
  const QDateTime now = Clock().Now();
  const QString date = now.toString(QStringLiteral("yyyyMMdd"));
  const QString time = FormatTimeMinutes(now.time().hour() * 60 + now.time().minute(), false);
  StartClock();
  ReceiveLength = 1;
  if (!Open(code))
    return 0;
  if (!WakeUp()) {
    Close();
    return 0;
  }
  SendCommand(kEnquiry);
  Receive(1);
  WriteFrame(STX + ToCp1252(QStringLiteral("CD%1/%2/%3").arg(date.mid(4, 2), date.mid(6, 2), date.mid(2, 2))) + ETX);
  Receive(1);
  SendCommand(kEnquiry);
  Receive(1);
  WriteFrame(STX + ToCp1252(QStringLiteral("CT%1:00").arg(time)) + ETX);
  Receive(1);
  Close();
  return 1;
}

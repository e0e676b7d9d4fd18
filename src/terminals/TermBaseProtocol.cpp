// The native terminal protocol: poll and select frames, the step machine
// that answers each reply, and the exchanges that send the clock, the
// daylight-saving dates and the results.

#include "terminals/TermBase.h"

#include "common/format/MinutesFormat.h"
#include "common/format/TextUtil.h"
#include "platform/TextCodec.h"
#include "terminals/CalcEngine.h"
#include "terminals/TermClock.h"
#include "terminals/TermCommLink.h"

using namespace NativeBytes;

namespace {
// Tested with "greater than", so three are let through and the fourth is over the limit.
constexpr int kRepeatLimit = 3;
// Length without the check byte, which is appended after it.
constexpr int kListRecordLength = 130;

// Reply lengths accepted as booking records. ProcessReply deals with lengths 1 to 8 itself and
// treats every other length as a failure.
bool IsRecordLength(qsizetype length)
{
  for (int known : {35, 36, 50, 51, 52, 85, 86})
    if (length == known)
      return true;
  return false;
}

// The address is padded to two digits: command "00" with address 4 gives EOT, "0004", ENQ.
QByteArray SelectFrame(const char* command, int address)
{
  return EOT + QByteArray(command) + QByteArray::number(address).rightJustified(2, '0') + ENQ;
}

// MMDD of the last Sunday of the month (March or October) of this year, or
// of the next year once today is past the month's 31st.
QString LastSundayAfterToday(const QDate& today, int month)
{
  // The month must have 31 days. Otherwise the date is invalid, has no weekday, and the loop below
  // would not find a Sunday.
  QDate date(today.year(), month, 31);
  // Compares with the 31st, not with the Sunday itself. On 31 March 2025 the result is still
  // "0330"; from 1 April it is "0329", the last Sunday of March 2026.
  if (today > date)
    date = QDate(today.year() + 1, month, 31);
  while (date.dayOfWeek() != Qt::Sunday)
    date = date.addDays(-1);
  return date.toString(QStringLiteral("MMdd"));
}
} // namespace

// Gives exactly nine places: longer numbers lose their tail, shorter ones are filled with zeros on
// the left, and blanks become zeros. "12 34" turns into "000012034".
QByteArray CardPlaces(const QString& cardNr)
{
  return ToCp1252(cardNr).left(9).rightJustified(9, '0').replace(' ', '0');
}

// Each terminal has two line addresses: an even one for polls (2n - 2) and the odd one after it
// for selects (2n - 1). Terminal 3 is polled at 04 and selected at 05. The CR LF of the poll is
// added by SendCommand and is not in the returned length.
int CTermBase::BuildPoll(int address, QByteArray& buffer)
{
  buffer = SelectFrame("00", 2 * address - 2);
  JournalWrite(JournalStamp() + QStringLiteral("Empfange Buchungen\n"));
  return int(buffer.size());
}

int CTermBase::BuildTimeSelect(int address, QByteArray& buffer)
{
  buffer = SelectFrame("11", 2 * address - 1) + "\r\n";
  JournalWrite(JournalStamp() + QStringLiteral("Sende Uhrzeit\n"));
  return int(buffer.size());
}

int CTermBase::BuildDstSelect(int address, QByteArray& buffer)
{
  buffer = SelectFrame("12", 2 * address - 1) + "\r\n";
  JournalWrite(JournalStamp() + QStringLiteral("Sende Sommer-/Winterzeit\n"));
  return int(buffer.size());
}

int CTermBase::BuildMessageSelect(int address, QByteArray& buffer)
{
  // Goes out without CR LF, unlike the clock and daylight-saving selects.
  buffer = SelectFrame("17", 2 * address - 1);
  JournalWrite(JournalStamp() + QStringLiteral("Sende Nachrichten\n"));
  return int(buffer.size());
}

void CTermBase::FormatCurrentDateTime(QString& date, QString& time)
{
  // Date and time come from one reading of the clock, so they cannot fall on different sides of
  // midnight.
  const QDateTime now = Clock().Now();
  date = now.toString(QStringLiteral("yyyyMMdd"));
  time = now.toString(QStringLiteral("HHmmss"));
}

void CTermBase::BuildTimeFrame(QByteArray& buffer)
{
  QString date, time;
  FormatCurrentDateTime(date, time);
  // STX, "11", eight digits of date, six of time and ETX make 18 bytes. FrameAck appends the
  // ending that suits the terminal.
  buffer = STX + QByteArray("11") + date.toLatin1() + time.toLatin1() + ETX;
}

QString& CTermBase::GetDstStartDate(QString& buffer) { return buffer = LastSundayAfterToday(Clock().Now().date(), 3); }

QString& CTermBase::GetDstEndDate(QString& buffer) { return buffer = LastSundayAfterToday(Clock().Now().date(), 10); }

int CTermBase::BuildDstFrame(QByteArray& buffer)
{
  QString start, end;
  GetDstStartDate(start);
  GetDstEndDate(end);
  // The dates pass through int and lose a leading zero ("0330" becomes 330), so they are padded to
  // four digits again. With the 116 blanks the frame is 130 bytes long.
  buffer = STX + QByteArray("1219") + QByteArray::number(start.toInt()).rightJustified(4, '0')
           + QByteArray::number(end.toInt()).rightJustified(4, '0') + QByteArray(116, ' ') + ETX;
  return int(buffer.size());
}

// XOR of the bytes from index 1 up to length, leaving out the STX at index 0. For STX, '1', '1',
// ETX the two digits cancel out and the result is 0x03.
char CTermBase::ComputeBcc(const QByteArray& buffer, int length)
{
  char bcc = 0;
  for (int i = 1; i < length && i < buffer.size(); ++i)
    bcc = static_cast<char>(bcc ^ buffer.at(i));
  return bcc;
}

// Each call flips AckDigit, so successive acknowledgements alternate between 0 and 1. Call it once
// per record accepted; even a discarded buffer moves the digit on.
int CTermBase::BuildAck(QByteArray& buffer)
{
  buffer = QByteArray(1, DLE) + AckDigit + "\r\n";
  AckDigit = AckDigit == '0' ? '1' : '0';
  return 4;
}

int CTermBase::BuildNak(QByteArray& buffer)
{
  buffer = QByteArray(1, NAK);
  return 1;
}

int CTermBase::BuildEot(QByteArray& buffer)
{
  buffer = QByteArray(1, EOT);
  return 1;
}

// Starts a new exchange: resets the acknowledgement digit and both reply counters, and for clock,
// daylight-saving and list commands the flag that tells whether the frame or the list is finished.
int CTermBase::SendCommand(int command)
{
  ResetAck();
  QByteArray frame;
  switch (command) {
  case 100:
    BuildTimeSelect(TermAddress, frame);
    FrameSent = false;
    break;
  case 101:
    BuildPoll(TermAddress, frame);
    frame += "\r\n";
    break;
  case 102:
  case 104:
    BuildMessageSelect(TermAddress, frame);
    ListEnd = false;
    break;
  case 103:
    BuildDstSelect(TermAddress, frame);
    FrameSent = false;
    break;
  default:
    // Any other value is not a command but the number of bytes of Frame to send.
    frame = Frame.left(command);
  }
  WriteFrame(frame);
  LastActivity = GetClock();
  Retries = 0;
  SkippedReplies = 0;
  return 1;
}

// Returns StepDone so that a step machine can send EOT and end its loop in one assignment.
int CTermBase::SendEot()
{
  WriteFrame(QByteArray(1, EOT));
  return StepDone;
}

int CTermBase::SendEotCrLf()
{
  WriteFrame(QByteArray(1, EOT) + "\r\n");
  return StepDone;
}

// Sorts a reply by its length first. Returning the step passed in means that the reply answered
// nothing; HandleReply recognises this by comparing and counts it.
int CTermBase::ProcessReply(int step, int command)
{
  if (CommDlg)
    CommDlg->TickBusyIcon(1);
  const QByteArray reply = Reply();
  switch (reply.size()) {
  case 1:
  case 3:
  case 6:
  case 8:
    if (reply.at(0) == EOT) {
      Retries = 0;
      // EOT ends the other exchanges at once. After a poll it only closes the block, and the count
      // below decides whether to go on.
      if (command != 101)
        return StepDone;
    }
    // A full block of 8 records may have more behind it, so the terminal is polled again; any
    // other count ends the exchange.
    return BlockRecords == 8 ? StepSend : StepDone;
  case 5:
  case 7:
    return StepDone;
  case 2:
    if (command == 100 || command == 103)
      return FrameAck(command, false);
    // The second byte is the digit of the acknowledgement, which tells ListAck whether to repeat
    // or go on.
    return command == 102 || command == 104 ? ListAck(command, reply.at(1)) : step;
  case 4:
    return command == 100 || command == 103 ? FrameAck(command, true) : step;
  default:
    return IsRecordLength(reply.size()) ? RecordReply(reply, CRecordChecks{}) : StepFailure;
  }
}

// Counts unusable replies in a row: three lead to another read, the fourth to overLimit. The
// caller chooses what that means: PollLoop passes a failure, SendResults a normal end.
int CTermBase::HandleReply(int command, int overLimit)
{
  const int next = ProcessReply(StepReply, command);
  if (next != StepReply) {
    SkippedReplies = 0;
    return next;
  }
  return ++SkippedReplies > kRepeatLimit ? overLimit : StepRead;
}

// The acknowledgement of a clock select: the frame goes out once, with its
// check byte, or with CR LF to a terminal that acknowledges with CR LF.
int CTermBase::FrameAck(int command, bool crLf)
{
  // The frame has already gone out, so this acknowledgement answers the frame and not the select:
  // the exchange is finished.
  if (FrameSent)
    return StepEnd;
  if (Retries > kRepeatLimit)
    return StepFailure;
  QByteArray frame;
  if (command == 100) {
    BuildTimeFrame(frame);
    frame += crLf ? QByteArray("\r\n") : QByteArray(1, ComputeBcc(frame, int(frame.size())));
  } else {
    BuildDstFrame(frame);
    if (crLf)
      frame += "\r\n";
  }
  WriteFrame(frame);
  FrameSent = true;
  if (AckDigit == '1')
    ++Retries;
  else
    AckDigit = '1';
  return StepRead;
}

// Results (104): a digit equal to ours asks for the last record again, a new
// one takes the next record. Messages (102) read the digit the other way.
int CTermBase::ListAck(int command, char digit)
{
  // With our digit at '1', a '1' in a results exchange repeats and a '0' goes on; in a message
  // exchange '0' repeats and '1' goes on.
  const bool repeat = (digit == AckDigit) == (command == 104);
  if (repeat) {
    // LastRecord is empty until the first record went out, so a repeat asked for before that has
    // nothing to send.
    if (Retries > kRepeatLimit || LastRecord.isEmpty())
      return StepEnd;
    WriteFrame(LastRecord);
    ++Retries;
    return StepRead;
  }
  // The record closed with ETX has been acknowledged, so nothing is left to send.
  if (ListEnd)
    return StepEnd;
  // Taking over the terminal's digit makes the same digit, if it comes again, a request to repeat.
  if (command == 104)
    AckDigit = digit;
  return NextListRecord(command);
}

// A builder that finds nothing to send (no person with a time group, no
// message) ends the list rather than waiting for a reply to a record never
// sent; the record sent last ended with ETB.
int CTermBase::NextListRecord(int command)
{
  const int length = command == 104 ? PersonRecordLength : kListRecordLength;
  // LastRecord includes its check byte, which is cut off here. Before the first record it is
  // empty, so a builder that leaves the buffer alone fails the size test below.
  QByteArray record = LastRecord.left(kListRecordLength);
  const bool built = command == 104 ? BuildPersonRecord(record) : BuildMessageRecord(record);
  if (!built || record.size() < length)
    return StepEnd;
  record.truncate(length);
  // The table is moved on before the record is sent, because only then is it known whether this
  // one is the last and must end with ETX.
  const bool more = command == 104 ? MoveToNextPerson() : WorkTable.Next();
  if (!more) {
    record[length - 1] = ETX;
    ListEnd = true;
  }
  // Has to follow the change to ETX, since the check byte covers the last byte of the record.
  record += ComputeBcc(record, length);
  // Kept complete with its check byte, so ListAck can send it again unchanged.
  LastRecord = record;
  WriteFrame(record);
  Retries = 0;
  return StepRead;
}

// Passes over persons tied to another terminal: for terminal 3, a Free6 of 0 or 3 is accepted and
// 5 is skipped.
bool CTermBase::MoveToNextPerson()
{
  const int terminal = LeadingInt(TermCode);
  while (PersTable.Next()) {
    const int free6 = LeadingInt(PersTable.GetField(QStringLiteral("Free6")));
    if (free6 == 0 || free6 == terminal)
      return true;
  }
  return false;
}

// Leaves PersTable on the person found and GroupTable on that person's group; BuildPersonRecord
// then reads from PersTable. The value tells whether Flex is 1, and no value means that no person
// is left.
std::optional<bool> CTermBase::SeekPersonWithGroup()
{
  if (PersTable.GetRecNo() < 0)
    return std::nullopt;
  // Tests the current person before moving on, because SendResults or MoveToNextPerson has already
  // placed the table on the next candidate.
  do {
    if (GroupTable.Seek(PersTable.GetField(QStringLiteral("Time1")).trimmed()))
      return GroupTable.GetField(QStringLiteral("Flex")).toInt() == 1;
  } while (PersTable.Next());
  return std::nullopt;
}

// A person without a time group is passed over; when none follows, the
// buffer keeps the record built last.
int CTermBase::BuildPersonRecord(QByteArray& buffer)
{
  const std::optional<bool> flex = SeekPersonWithGroup();
  if (!flex)
    return 1;
  // Every replace below puts in as many bytes as it takes out, so the record stays at 130 and
  // later positions do not shift. Texts are converted to code page 1252 before they are cut, so
  // the cut counts bytes.
  QByteArray record(kListRecordLength, '0');
  record[0] = STX;
  record.replace(1, 4, "1700");
  const QByteArray card = ToCp1252(PersTable.GetField(QStringLiteral("CardNr")).trimmed()).left(9);
  // Right-aligned to end at position 13. A card "1234" fills 10 to 13, and the zeros from 5 to 9
  // remain in front of it.
  record.replace(14 - card.size(), card.size(), card);
  record.replace(15, 16, ToCp1252(PersTable.GetField(QStringLiteral("Name"))).left(16).leftJustified(16, ' '));
  record.replace(31, 32, QByteArray(32, ' '));
  QByteArray balance;
  // Persons without flexible time get sixteen blanks in this field. The label takes seven places,
  // which leaves nine for the balance.
  if (*flex) {
    const int minutes = BalanceToday(PersTable.GetField(QStringLiteral("FileNr")));
    balance = "Saldo :" + ToCp1252(FormatSignedMinutes(minutes));
  }
  record.replace(63, 16, balance.left(16).leftJustified(16, ' '));
  record[79] = '2';
  // Marks the record as one of several; NextListRecord puts ETX over the last byte when no person
  // follows.
  record[129] = ETB;
  buffer = record;
  return 1;
}

int CTermBase::SendTime(QString& code)
{
  StartClock();
  if (!Open(code))
    return 0;
  int result = 1;
  // The daylight-saving dates follow over the same connection, but only when the clock phase got
  // through. A failure there has already set the result to 0.
  if (RunFramePhase(100, code, result))
    RunFramePhase(103, code, result);
  Close();
  return result;
}

int CTermBase::SendDaylightSaving(QString& code)
{
  StartClock();
  if (!Open(code))
    return 0;
  int result = 1;
  RunFramePhase(103, code, result);
  Close();
  return result;
}

// Runs one select and its frame to the end. True is returned only for the clock command, as the
// sign that the next phase may follow; the daylight-saving phase reports through result alone.
bool CTermBase::RunFramePhase(int command, const QString& code, int& result)
{
  FrameSent = false;
  int step = StepSend;
  while (step != StepDone) {
    switch (step) {
    case StepSend:
      SendCommand(command);
      step = Receive(4);
      break;
    case StepRead:
      step = Receive(4);
      break;
    case StepReply:
      step = HandleReply(command, StepFailure);
      // The terminal's acknowledgement of the time frame is read and not
      // looked at; the daylight-saving dates follow.
      if (command == 100 && step != StepFailure) {
        // Read only to take the reply off the line before EOT is sent.
        Receive(4);
        SendEotCrLf();
        return true;
      }
      break;
    case StepEnd:
      step = SendEotCrLf();
      break;
    default: // time-out, protocol failure
      JournalCommError(code);
      result = 0;
      step = SendEotCrLf();
    }
  }
  return false;
}

int CTermBase::BalanceToday(const QString& fileNr) const
{
  // The engine is made and released by SendResults; without one the balance is 0.
  return m_pResultEngine ? m_pResultEngine->GetSaldoToday(fileNr) : 0;
}

void CTermBase::JournalCommError(const QString& code)
{
  JournalWrite(JournalStamp() + QStringLiteral("Kommunikationsfehler Terminal ") + code + QStringLiteral(".\n"));
}

int CTermBase::SendResults(QString& code)
{
  // The TCode index is the one SeekPersonWithGroup searches with the person's Time1.
  if (!GroupTable.Open(QStringLiteral("Departm")) || !GroupTable.SetIndex(QStringLiteral("TCode"))
      || !PersTable.Open(QStringLiteral("PersStam"))) {
    GroupTable.Close();
    return 1;
  }
  PersTable.First();
  m_pResultEngine = MakeCalcEngine();
  // Otherwise a repeat asked for before the first record would send a record left from an earlier
  // list.
  LastRecord.clear();
  StartClock();
  int result = Open(code);
  const bool connected = result != 0;
  int step = connected ? StepSend : StepDone;
  while (step != StepDone) {
    if (PumpAndCheckCancel())
      step = StepEnd;
    switch (step) {
    case StepSend: {
      SendCommand(104);
      QByteArray scratch;
      BuildAck(scratch); // the select counts as the first acknowledgement
      step = Receive(2);
      break;
    }
    case StepRead:
      step = Receive(2);
      break;
    case StepReply:
      // Too many unusable replies end the list without turning the result into a failure, unlike
      // in PollLoop.
      step = HandleReply(104, StepEnd);
      break;
    case StepEnd:
      step = SendEot();
      break;
    default: // time-out, protocol failure
      ResultsFailed(code);
      step = SendEot();
      result = 0;
    }
  }
  // The link is closed only if it was opened, while the engine and both tables are released in
  // either case.
  if (connected)
    Close();
  m_pResultEngine.reset();
  GroupTable.Close();
  PersTable.Close();
  return result;
}

// Turns the '@' runs of a 32-place mask into up to four groups of five digits: start counted from
// 1, half (1 or 2), length. '@' at indexes 2 to 4 gives "03103". Unused groups stay "00000", and
// runs beyond the fourth are dropped.
void CTermBase::EncodeMaskRuns(const QString& mask, QByteArray& field)
{
  field = QByteArray(20, '0');
  // Places beyond the end of a short mask count as not set.
  const auto isAt = [&mask](int position) { return position < mask.size() && mask.at(position) == QLatin1Char('@'); };
  int group = 0;
  for (int half = 0; half < 2; ++half) {
    int position = 0;
    while (position < 16) {
      // Each half is scanned on its own, so a run across the middle becomes two groups, one ending
      // at place 16 and one starting at place 1.
      const int first = half * 16 + position;
      if (!isAt(first)) {
        ++position;
        continue;
      }
      int length = 0;
      while (position + length < 16 && isAt(first + length))
        ++length;
      // A run still open at the last position has no length.
      const bool openAtEnd = half == 1 && position + length == 16;
      if (group < 4)
        field.replace(group++ * 5, 5,
                      QByteArray::number(position + 1).rightJustified(2, '0') + char('1' + half)
                        + (openAtEnd ? QByteArray("00") : QByteArray::number(length).rightJustified(2, '0')));
      position += length;
    }
  }
}

QString CTermBase::FormatControlChars(const QByteArray& text, int length)
{
  static const std::pair<char, const char*> names[] = {{STX, "<STX>"}, {ETX, "<ETX>"}, {EOT, "<EOT>"},
                                                       {ENQ, "<ENQ>"}, {NAK, "<NAK>"}, {ETB, "<ETB>"}};
  QString readable;
  // Limits length to the bytes really there, so a caller may pass more than the text holds.
  const int end = std::min(length, int(text.size()));
  for (int i = 0; i < end; ++i) {
    const char byte = text.at(i);
    // DLE and its digit are shown as one mark, <ACK0> or <ACK1>, and the increment below skips the
    // digit. A DLE followed by anything else passes through as an ordinary character.
    if (byte == DLE && i + 1 < end && (text.at(i + 1) == '0' || text.at(i + 1) == '1')) {
      readable += QStringLiteral("<ACK") + QLatin1Char(text.at(++i)) + QLatin1Char('>');
      continue;
    }
    const auto named = std::find_if(std::begin(names), std::end(names), [byte](const auto& n) { return n.first == byte; });
    readable += named != std::end(names) ? QString::fromLatin1(named->second) : FromCp1252(QByteArray(1, byte));
  }
  return readable;
}

/*
 * Plays a booking terminal at the far end of a line. Received bytes reach ServeInput, which
 * collects them in m_input and cuts them into modem lines, native frames or, with stx set, STX
 * frames for the handler of each. Answers go out through Reply, with StxReply in front of it for
 * the STX protocol, where scripted faults are applied, and WriteRaw records and sends them.
 * ServeInput holds m_lock while it handles input, so the handlers it calls expect it held; only
 * the dial delay and the split pause release it.
 */
#include "support/NativeTermSim.h"

#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <thread>

namespace {
constexpr char STX = 0x02, ETX = 0x03, EOT = 0x04, ENQ = 0x05, DLE = 0x10, NAK = 0x15, ETB = 0x17;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// XORs the bytes from index 1 up to but not including length, so the leading STX stays out and
// length is the index of the check byte. STX 'A' 'B' with length 3 gives 0x41 ^ 0x42 = 0x03.
char Bcc(const QByteArray& frame, qsizetype length)
{
  char bcc = 0;
  for (qsizetype i = 1; i < length; ++i)
    bcc = static_cast<char>(bcc ^ frame.at(i));
  return bcc;
}
} // namespace

CNativeTermSim::CNativeTermSim() = default;

CNativeTermSim::~CNativeTermSim() = default;

QString CNativeTermSim::OpenPty()
{
  // Set before the line opens, since a pty passes no connection callback that could set it later.
  m_commandMode = modem;
  return m_line.OpenPty([this](const QByteArray& bytes) { ServeInput(bytes); });
}

quint16 CNativeTermSim::ListenTcp(quint16 port)
{
  m_commandMode = modem;
  return m_line.ListenTcp(port, [this](const QByteArray& bytes) { ServeInput(bytes); }, [this] { Connected(); });
}

void CNativeTermSim::Connected()
{
  // Each TCP connection starts with an empty buffer and, behind a modem, in command mode. Records,
  // scripted faults and the STX phase carry over from the last connection.
  const std::lock_guard guard(m_lock);
  m_commandMode = modem;
  m_deaf = false;
  m_polling = false;
  m_input.clear();
}

void CNativeTermSim::AddRecord(const QByteArray& record)
{
  const std::lock_guard guard(m_lock);
  m_records.push_back(record);
}

void CNativeTermSim::Script(Fault fault)
{
  const std::lock_guard guard(m_lock);
  m_faults.push_back(fault);
}

void CNativeTermSim::AddStxBlock(const QByteArray& text) { AddStxRawBlock(STX + text + ETX); }

void CNativeTermSim::AddStxRawBlock(const QByteArray& bytes)
{
  const std::lock_guard guard(m_lock);
  m_stxBlocks.push_back(bytes);
}

void CNativeTermSim::ScriptStxReply(int reply, Fault fault)
{
  const std::lock_guard guard(m_lock);
  m_stxFaults[reply] = fault;
}

std::vector<QByteArray> CNativeTermSim::StxBlocks() const
{
  const std::lock_guard guard(m_lock);
  return m_stxBlocks;
}

std::vector<QByteArray> CNativeTermSim::StxRecordBlocks(const QByteArray& kind, const QByteArray& date,
                                                        const QByteArray& time, const QByteArray& cards,
                                                        const QByteArray& job)
{
  // Pads or cuts the job to 54 characters, three blocks of 18. A job of 20 characters gives 18,
  // then 2 and 16 spaces, then 18 spaces.
  const QByteArray padded = job.leftJustified(54, ' ', true);
  return {kind + ' ' + date, time + ' ' + cards, padded.left(18), padded.mid(18, 18), padded.mid(36, 18)};
}

std::vector<QByteArray> CNativeTermSim::PendingRecords() const
{
  const std::lock_guard guard(m_lock);
  return {m_records.begin(), m_records.end()};
}

std::vector<QByteArray> CNativeTermSim::FramesIn() const
{
  const std::lock_guard guard(m_lock);
  return m_framesIn;
}

std::vector<QByteArray> CNativeTermSim::Replies() const
{
  const std::lock_guard guard(m_lock);
  return m_replies;
}

std::vector<QByteArray> CNativeTermSim::FramesStartingWith(const QByteArray& start) const
{
  std::vector<QByteArray> frames;
  // Works on the copy FramesIn returns and takes no lock itself, because m_lock cannot be locked
  // twice by one thread.
  for (const QByteArray& frame : FramesIn())
    if (frame.startsWith(start))
      frames.push_back(frame);
  return frames;
}

int CNativeTermSim::Dials() const
{
  const std::lock_guard guard(m_lock);
  return m_dials;
}

void CNativeTermSim::Settle(int quietMs, int timeoutMs) const
{
  // The lock is taken only inside the callback, so input can be served during the wait. The
  // callback reports whether an unfinished frame or line is still buffered.
  m_line.Settle(quietMs, timeoutMs, [this] {
    const std::lock_guard guard(m_lock);
    return !m_input.isEmpty();
  });
}

QString CNativeTermSim::Readable(const QByteArray& bytes)
{
  static const std::pair<char, const char*> names[] = {{STX, "<STX>"}, {ETX, "<ETX>"}, {EOT, "<EOT>"},
                                                       {ENQ, "<ENQ>"}, {DLE, "<DLE>"}, {NAK, "<NAK>"},
                                                       {ETB, "<ETB>"}, {'\r', "<CR>"}, {'\n', "<LF>"}};
  QString text;
  for (char byte : bytes) {
    const auto named = std::find_if(std::begin(names), std::end(names), [byte](const auto& n) { return n.first == byte; });
    // The casts keep bytes from 0x80 up from counting as negative where char is signed; 0xe4 comes
    // out as <e4>.
    if (named != std::end(names))
      text += QString::fromLatin1(named->second);
    else if (static_cast<unsigned char>(byte) < 0x20 || static_cast<unsigned char>(byte) > 0x7e)
      text += QStringLiteral("<%1>").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0'));
    else
      text += QLatin1Char(byte);
  }
  return text;
}

QByteArray CNativeTermSim::BookingRecord(const QString& type, const QString& dateTime, const QString& card,
                                         const QString& functionCode, const QString& job)
{
  // Lead byte, type, YYYYMMDDhhmmss, GtTn, Sft, card, function code, GsTn, job part, CR LF.
  QByteArray record = "B" + type.toLatin1().rightJustified(2, '0') + dateTime.toLatin1() + "11"
                      + card.toLatin1().rightJustified(10, '0') + functionCode.toLatin1().rightJustified(2, '0')
                      + "00" + job.toLatin1().leftJustified(50, ' ', true) + "\r\n";
  return record;
}

QByteArray CNativeTermSim::TypeRecord(int termType, const QString& kind, const QString& dateTime, const QString& card,
                                      const QString& mc, const QString& job)
{
  const QByteArray head = "B" + kind.toLatin1().rightJustified(2, '0') + dateTime.toLatin1();
  const QByteArray cardPlaces = card.toLatin1().rightJustified(10, '0');
  // Keeps 15 of the 17 head bytes, which drops the seconds. Three zeros fill up to 18, where the
  // last digit of mc goes, and 10 card places and 7 zeros make 36.
  if (termType == 5)
    return head.left(15) + "000" + mc.toLatin1().right(1) + cardPlaces + "0000000";
  const QByteArray codes = head + "11" + cardPlaces + mc.toLatin1().rightJustified(2, '0') + "00";
  switch (termType) {
  case 0:
    // Index 83 is where CR LF begins in the 85 byte record, so the extra byte lands in front of it
    // and makes 86.
    return BookingRecord(kind, dateTime, card, mc, job).insert(83, 'T');
  case 1:
    // The codes take 33 bytes, so this record has 33+15+2+2 = 52 and the default one 33+1+2 = 36.
    return codes + job.toLatin1().leftJustified(15, ' ', true) + "TT\r\n";
  default:
    return codes + "T\r\n";
  }
}

void CNativeTermSim::ServeInput(const QByteArray& bytes)
{
  std::unique_lock guard(m_lock);
  // One call may bring part of a frame or several frames. The loop handles all that is complete
  // and leaves the rest in m_input for the next call.
  m_input += bytes;
  while (!m_input.isEmpty()) {
    if (m_commandMode) {
      const qsizetype escape = m_input.indexOf("+++");
      const qsizetype end = m_input.indexOf('\r');
      // The escape has no CR behind it, so it must be looked for before the wait for a line end.
      if (escape == 0) {
        m_input.remove(0, 3);
        m_framesIn.push_back("+++");
        Reply("\r\nOK\r\n");
        continue;
      }
      if (end < 0)
        return;
      const QByteArray line = m_input.left(end + 1);
      m_input.remove(0, end + 1);
      m_framesIn.push_back(line);
      Log(QStringLiteral("<-"), line);
      HandleModemLine(line);
      continue;
    }
    if (modem && m_input.startsWith("+++")) {
      m_input.remove(0, 3);
      m_framesIn.push_back("+++");
      m_commandMode = true;
      Reply("\r\nOK\r\n");
      continue;
    }
    // ServeStx empties the buffer itself, up to an unfinished frame, so there is nothing left to
    // loop for.
    if (stx) {
      ServeStx();
      return;
    }
    const qsizetype length = FrameLength();
    if (length == 0)
      return;
    // A byte that begins no frame is dropped alone and the next one tried, which finds the next
    // frame start after noise. It is still listed in m_framesIn.
    const QByteArray frame = m_input.left(length < 0 ? 1 : length);
    m_input.remove(0, frame.size());
    m_framesIn.push_back(frame);
    Log(QStringLiteral("<-"), frame);
    if (length > 0)
      HandleFrame(frame);
  }
}

// The length of the frame at the start of the input; 0 while incomplete,
// -1 for a byte that begins no frame.
qsizetype CNativeTermSim::FrameLength() const
{
  const QByteArray& in = m_input;
  switch (in.at(0)) {
  case EOT: {
    // An EOT with nothing behind it counts as a whole frame at once, the one that ends a transfer;
    // it can also come with CR LF.
    if (in.size() == 1)
      return 1;
    if (in.at(1) == '\r')
      return in.size() >= 3 ? 3 : 0;
    if (!IsDigit(in.at(1)))
      return 1;
    const qsizetype enq = in.indexOf(ENQ);
    // A poll or select has its ENQ within the first 9 bytes; without one there, the EOT is given
    // up as a stray byte.
    if (enq < 0)
      return in.size() >= 9 ? -1 : 0;
    const QByteArray code = in.mid(1, 2);
    // Selects 17 and 19 end with ENQ, the others with CR LF after it. A poll with a two digit
    // address has ENQ at index 5 and so 8 bytes.
    const qsizetype length = code == "17" || code == "19" ? enq + 1 : enq + 3;
    return in.size() >= length ? length : 0;
  }
  case DLE:
    return in.size() >= 4 ? 4 : 0;
  case NAK:
    return 1;
  case STX: {
    if (in.size() < 3)
      return 0;
    const QByteArray code = in.mid(1, 2);
    // STX frames have no end mark that is searched for here, so the length comes from the code and
    // the settings. An unknown code makes the STX a stray byte.
    const qsizetype length = code == "11" ? (ackLength == 4 ? 20 : 19)
                             : code == "12" ? (ackLength == 4 ? 132 : 130)
                             : code == "17" ? resultLength
                             : code == "19" ? 19
                                            : -1;
    return length < 0 || in.size() >= length ? length : 0;
  }
  default:
    return -1;
  }
}

QByteArray CNativeTermSim::Ack(char digit) const
{
  QByteArray ack = QByteArray(1, DLE) + digit;
  return ackLength == 4 ? ack + "\r\n" : ack;
}

// Frames of the STX protocol: STX to ETX, or one byte.
void CNativeTermSim::ServeStx()
{
  while (!m_input.isEmpty()) {
    qsizetype length = 1;
    if (m_input.at(0) == STX) {
      const qsizetype etx = m_input.indexOf(ETX);
      if (etx < 0)
        return;
      length = etx + 1;
    }
    const QByteArray frame = m_input.left(length);
    m_input.remove(0, length);
    m_framesIn.push_back(frame);
    Log(QStringLiteral("<-"), frame);
    HandleStx(frame);
  }
}

void CNativeTermSim::HandleStx(const QByteArray& frame)
{
  constexpr char ACK = 0x06, BEL = 0x07, ESC = 0x1b;
  using P = StxPhase;
  // ESC works in every phase, gets no reply, and is the only way out of Cut.
  if (frame == QByteArray(1, ESC)) {
    m_stxPhase = P::Asleep;
    return;
  }
  if (m_stxPhase == P::Cut)
    return;
  if (frame.at(0) == STX) {
    const QByteArray command = frame.mid(1, frame.size() - 2);
    // Commands count only after the full wake-up: ENQ answered by ACK, 'U' by BEL, 'T' by ACK.
    // Once awake, unknown commands are acknowledged too.
    if (m_stxPhase != P::Awake)
      return;
    if (command == "CU1")
      m_stxPhase = P::UploadReady;
    else if (command == "CE1")
      m_stxBlocks.clear();
    StxReply(QByteArray(1, ACK));
    return;
  }
  const char byte = frame.at(0);
  if (byte == ENQ && m_stxPhase == P::Asleep) {
    m_stxPhase = P::WakeU;
    StxReply(QByteArray(1, ACK));
  } else if (byte == 'U' && (m_stxPhase == P::WakeU || m_stxPhase == P::Awake)) {
    // Awake still when the program that woke it went away without ESC.
    m_stxPhase = P::WakeT;
    StxReply(QByteArray(1, BEL));
  } else if (byte == 'T' && m_stxPhase == P::WakeT) {
    m_stxPhase = P::Awake;
    StxReply(QByteArray(1, ACK));
  } else if (byte == ENQ && m_stxPhase == P::Awake) {
    StxReply(QByteArray(1, ACK));
  } else if ((byte == ENQ && m_stxPhase == P::UploadReady) || (byte == ACK && m_stxPhase == P::Uploading)) {
    if (m_stxPhase == P::UploadReady) {
      m_stxPhase = P::Uploading;
      m_nextBlock = 0;
    }
    // Moves on before the reply is sent, so a reply lost to a fault is not sent again on the next
    // ACK.
    const size_t block = m_nextBlock++;
    if (block == 0) {
      StxReply(STX + QByteArray("HEADER") + ETX);
    } else if (block == 1) {
      // The first data block: the number of blocks in front of the first text.
      const QByteArray count = QByteArray::number(qulonglong(m_stxBlocks.size())).rightJustified(4, '0');
      if (m_stxBlocks.empty()) {
        m_stxPhase = P::Awake;
        StxReply(STX + count + ETX);
      } else {
        QByteArray first = m_stxBlocks.front();
        // The count goes behind the STX of a framed block, but to the very front of a raw block
        // without one.
        StxReply(first.insert(first.startsWith(STX) ? 1 : 0, count));
      }
    } else if (block <= m_stxBlocks.size()) {
      StxReply(m_stxBlocks[block - 1]);
    } else {
      m_stxPhase = P::Awake;
      StxReply(QByteArray(1, ACK));
    }
  }
}

void CNativeTermSim::StxReply(const QByteArray& reply)
{
  // Counts the replies that are due, so one that a fault silences uses up its number too. Replies
  // without a numbered fault can still meet one from the common queue in Reply.
  const auto fault = m_stxFaults.find(m_stxReplies++);
  if (fault == m_stxFaults.end()) {
    Reply(reply);
    return;
  }
  switch (fault->second) {
  case Fault::WrongByte:
    WriteRaw(reply.size() == 1 ? QByteArray("?") : reply);
    return;
  case Fault::CutUpload:
    // Callers set their new phase before they call StxReply; set afterwards, it would overwrite
    // Cut.
    m_stxPhase = StxPhase::Cut;
    return;
  default: // silence
    return;
  }
}

void CNativeTermSim::HandleModemLine(const QByteArray& line)
{
  const QByteArray command = line.trimmed().toUpper();
  if (!command.startsWith("ATD")) {
    if (command.startsWith("AT"))
      Reply(line + "\r\nOK\r\n");
    return;
  }
  // Counted before the outcome is known, so Dials includes the calls that end in NO CARRIER.
  ++m_dials;
  Reply(line);
  // The lock is released for the wait so that a test can read the state meanwhile, and is taken
  // again because ServeInput's guard still counts on owning it.
  m_lock.unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(connectDelayMs));
  m_lock.lock();
  if (failedDials > 0) {
    --failedDials;
    Reply("\r\nNO CARRIER\r\n");
    return;
  }
  Reply("\r\nCONNECT 9600\r\n");
  m_commandMode = false;
  m_deaf = false;
}

void CNativeTermSim::HandleFrame(const QByteArray& frame)
{
  const bool poll = frame.size() >= 6 && frame.at(0) == EOT && frame.mid(1, 2) == "00";
  // After a dropped line only a poll wakes the terminal again; other frames are recorded but get
  // no answer.
  if (m_deaf && !poll)
    return;
  m_deaf = false;
  if (frame.at(0) == EOT && frame.size() >= 6) {
    const int frameAddress = frame.mid(3, frame.indexOf(ENQ) - 3).toInt();
    const QByteArray code = frame.mid(1, 2);
    // Each terminal has two line addresses, an even one for polls and the odd one after it for
    // selects: terminal 1 has 0 and 1, terminal 3 has 4 and 5. Frames for others get no reply.
    if (frameAddress != (code == "00" ? 2 * address - 2 : 2 * address - 1))
      return;
    m_polling = false;
    if (code == "00") {
      m_blockRecords = 0;
      SendRecordOrEot();
    } else if (code == "11" || code == "12" || code == "17" || code == "19") {
      // Starts the alternation anew with each select: the first good result record is answered
      // with '1', the second with '0'.
      m_resultDigit = '0';
      Reply(Ack('0'));
    }
    return;
  }
  switch (frame.at(0)) {
  case EOT:
    // The record that was out stays at the front of m_records and goes out again on the next poll.
    m_polling = false;
    return;
  case DLE: // the program's acknowledgement of the record that is out
    if (!m_polling)
      return;
    // With the acknowledgement lost the record is neither removed nor counted, so the same one is
    // sent again below.
    if (!TakeFault(Fault::LoseAck)) {
      m_records.pop_front();
      ++m_blockRecords;
    }
    // A poll yields at most eight acknowledged records. Of ten, eight go out before the EOT and
    // the other two on the next poll.
    if (m_blockRecords == 8) {
      m_polling = false;
      Reply(QByteArray(1, EOT));
    } else {
      SendRecordOrEot();
    }
    return;
  case NAK:
    if (m_polling)
      SendRecordOrEot();
    return;
  case STX:
    if (frame.mid(1, 2) == "17") {
      // A wrong check byte gets silence rather than a NAK, so the sender has to notice the missing
      // answer itself.
      if (Bcc(frame, resultLength - 1) != frame.at(resultLength - 1))
        return;
      // Repeating the previous digit is how the fault asks for the record again.
      if (!TakeFault(Fault::RepeatDigit))
        m_resultDigit = m_resultDigit == '0' ? '1' : '0';
      Reply(QByteArray(1, DLE) + m_resultDigit);
    } else if (frame.mid(1, 2) == "11" && ackLength == 2 && Bcc(frame, 18) != frame.at(18)) {
      return;
    } else {
      Reply(Ack('1'));
    }
    return;
  }
}

void CNativeTermSim::SendRecordOrEot()
{
  if (m_records.empty()) {
    m_polling = false;
    Reply(QByteArray(1, EOT));
    return;
  }
  // The record is only copied here; it leaves the queue when its DLE arrives, so a NAK or a new
  // poll repeats it.
  m_polling = true;
  QByteArray record = m_records.front();
  Fault fault;
  if (TakeAnyFault({Fault::NoCrLf, Fault::DropMidRecord}, fault)) {
    if (fault == Fault::NoCrLf) {
      // Spaces replace CR LF, so the record keeps its length and only its ending is wrong.
      record.chop(2);
      record += "  ";
    } else {
      WriteRaw(record.left(record.size() / 2));
      DropLine();
      return;
    }
  }
  Reply(record);
}

void CNativeTermSim::Reply(QByteArray reply)
{
  Fault fault;
  if (TakeAnyFault({Fault::Silence, Fault::Garbage, Fault::SplitByPause}, fault)) {
    if (fault == Fault::Silence)
      return;
    if (fault == Fault::Garbage) {
      // Between 1 and 120 random bytes, whatever the length of the real reply.
      reply = QByteArray(1 + QRandomGenerator::global()->bounded(120), '\0');
      for (char& byte : reply)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    } else {
      // A record of 85 bytes goes out as 42 and 43. Each part is a separate entry in m_replies.
      WriteRaw(reply.left(reply.size() / 2));
      m_lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(splitPauseMs));
      m_lock.lock();
      reply = reply.mid(reply.size() / 2);
    }
  }
  WriteRaw(reply);
}

void CNativeTermSim::WriteRaw(const QByteArray& bytes)
{
  m_replies.push_back(bytes);
  Log(QStringLiteral("->"), bytes);
  m_line.Write(bytes);
}

// The line breaks: a TCP connection is closed, a pty goes deaf until the next poll.
void CNativeTermSim::DropLine()
{
  // Without this, a late acknowledgement would remove a record that was never sent whole.
  m_polling = false;
  if (m_line.IsTcp()) {
    m_line.Drop();
    return;
  }
  m_deaf = true;
  if (modem)
    m_commandMode = true;
}

bool CNativeTermSim::TakeFault(Fault fault)
{
  Fault taken;
  return TakeAnyFault({fault}, taken);
}

bool CNativeTermSim::TakeAnyFault(std::initializer_list<Fault> faults, Fault& taken)
{
  // Only the front of the queue is looked at, so faults strike in the order scripted: a Silence
  // behind a LoseAck waits until an acknowledgement has been lost.
  if (m_faults.empty() || std::find(faults.begin(), faults.end(), m_faults.front()) == faults.end())
    return false;
  taken = m_faults.front();
  m_faults.pop_front();
  return true;
}

void CNativeTermSim::Log(const QString& direction, const QByteArray& bytes)
{
  // Runs with m_lock held, so the log function must not call back into methods that lock it, such
  // as Replies.
  if (log)
    log(direction + QLatin1Char(' ') + Readable(bytes));
}

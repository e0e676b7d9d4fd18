/*
 * Simulates a text-protocol terminal that answers either parenthesised commands or tilde and card
 * frames. Bytes arrive on the line's thread in Input, which collects them, cuts off whole commands
 * with CommandLength and passes each to the handler of its protocol; answers leave through Reply,
 * where scripted faults can hold them back or split them. Records, cards, faults and the logs of
 * commands and replies are shared with the test's thread under m_lock. The private steps below
 * Input expect that lock to be held already.
 */
#include "support/TextTermSim.h"

#include "support/NativeTermSim.h"

#include <QtEndian>

namespace {
constexpr char kCardFrame = 0x19, kEtx = 0x03, kAck = 0x06;
constexpr char kRead = 9, kNext = 6;
constexpr char kAddCard = 0x05, kDeleteCard = 0x06;

QByteArray WithoutLineEnd(QByteArray command)
{
  while (command.endsWith('\r') || command.endsWith('\n'))
    command.chop(1);
  return command;
}
} // namespace

CTextTermSim::CTextTermSim(Protocol protocol) : m_protocol(protocol) {}

CTextTermSim::~CTextTermSim() = default;

QString CTextTermSim::OpenPty()
{
  return m_line.OpenPty([this](const QByteArray& bytes) { Input(bytes); });
}

quint16 CTextTermSim::ListenTcp(quint16 port)
{
  return m_line.ListenTcp(port, [this](const QByteArray& bytes) { Input(bytes); }, [this] { Connected(); });
}

QByteArray CTextTermSim::ParenField(const QByteArray& card2, const QByteArray& yymmdd, const QByteArray& hhmm,
                                    char status)
{
  // For example "12", "240131", "0815" and '1' give "12,240131,081500,01", the 19 characters of a
  // field.
  return card2 + ',' + yymmdd + ',' + hhmm + "00,0" + status;
}

QByteArray CTextTermSim::TildeRecord(const QByteArray& card, const QByteArray& yymmdd, const QByteArray& hhmm,
                                     char code)
{
  return card + ':' + yymmdd + ':' + hhmm + ':' + code;
}

quint16 CTextTermSim::Crc16Arc(const QByteArray& bytes)
{
  quint16 crc = 0;
  for (const char byte : bytes) {
    crc ^= static_cast<quint8>(byte);
    // Works from the lowest bit up, starting at 0: the single byte 0x01 gives 0xC0C1. Card frames
    // carry the low byte first, here C1 and then C0.
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
  }
  return crc;
}

void CTextTermSim::AddRecord(const QByteArray& record)
{
  const std::lock_guard guard(m_lock);
  m_records.push_back(m_protocol == Protocol::Paren ? "(kqdata," + record + ")\n" : record + '#');
}

void CTextTermSim::AddRawRecord(const QByteArray& bytes)
{
  const std::lock_guard guard(m_lock);
  m_records.push_back(bytes);
}

void CTextTermSim::Script(Fault fault)
{
  const std::lock_guard guard(m_lock);
  m_faults.push_back(fault);
}

void CTextTermSim::SetCards(const std::set<QByteArray>& cards)
{
  const std::lock_guard guard(m_lock);
  m_cards = cards;
}

std::vector<QByteArray> CTextTermSim::Commands() const
{
  const std::lock_guard guard(m_lock);
  return m_commands;
}

std::vector<QByteArray> CTextTermSim::CommandsStartingWith(const QByteArray& start) const
{
  std::vector<QByteArray> found;
  for (const QByteArray& command : Commands())
    if (command.startsWith(start))
      found.push_back(command);
  return found;
}

std::vector<QByteArray> CTextTermSim::Replies() const
{
  const std::lock_guard guard(m_lock);
  return m_replies;
}

std::vector<QByteArray> CTextTermSim::PendingRecords() const
{
  const std::lock_guard guard(m_lock);
  return {m_records.begin(), m_records.end()};
}

std::set<QByteArray> CTextTermSim::Cards() const
{
  const std::lock_guard guard(m_lock);
  return m_cards;
}

int CTextTermSim::BadCrcFrames() const
{
  const std::lock_guard guard(m_lock);
  return m_badCrc;
}

int CTextTermSim::Connections() const
{
  const std::lock_guard guard(m_lock);
  return m_connections;
}

void CTextTermSim::Settle(int quietMs, int timeoutMs) const { m_line.Settle(quietMs, timeoutMs); }

void CTextTermSim::Connected()
{
  const std::lock_guard guard(m_lock);
  ++m_connections;
  // Half a command left from the previous connection must not join the first bytes of this one.
  m_input.clear();
  if (m_protocol == Protocol::Paren && !greeting.isEmpty() && !mute)
    m_line.Write(greeting);
}

void CTextTermSim::Input(const QByteArray& bytes)
{
  std::unique_lock guard(m_lock);
  m_input += bytes;
  while (!m_input.isEmpty()) {
    const qsizetype length = CommandLength();
    if (length == 0)
      return;
    if (length < 0) {
      m_input.remove(0, 1); // a byte that begins nothing
      continue;
    }
    QByteArray command = m_input.left(length);
    m_input.remove(0, length);
    if (m_line.IsTcp())
      command = command.mid(4);
    m_commands.push_back(command);
    Log(QStringLiteral("<-"), command);
    Handle(command);
  }
}

// Gives the length of the first whole command in m_input, 0 when more bytes must come first, or -1
// when the first byte begins nothing and Input has to drop it.
qsizetype CTextTermSim::CommandLength() const
{
  const QByteArray& in = m_input;
  if (m_line.IsTcp()) {
    if (in.size() < 4)
      return 0;
    // The prefix counts only what follows it: 00 00 00 05 gives 9, and Input strips the first 4
    // bytes again.
    const qsizetype length = 4 + qFromBigEndian<quint32>(in.constData());
    return in.size() >= length ? length : 0;
  }
  if (m_protocol == Protocol::Paren) {
    if (in.at(0) != '(')
      return -1;
    const qsizetype close = in.indexOf(')');
    if (close < 0)
      return 0;
    qsizetype length = close + 1;
    while (length < in.size() && (in.at(length) == '\r' || in.at(length) == '\n'))
      ++length;
    return length;
  }
  if (in.at(0) == kCardFrame) {
    if (in.size() < 9)
      return 0;
    // Nine header bytes, the data counted by byte 8, two CRC bytes and the end byte. A command
    // byte with a card of 10 characters makes 11 data bytes and a frame of 23.
    const qsizetype length = 12 + static_cast<quint8>(in.at(8));
    return in.size() >= length ? length : 0;
  }
  if (!in.startsWith("~~"))
    return -1;
  // The search starts behind the address and command bytes, so a '~' among them does not end the
  // frame. The shortest frame has 6 bytes, or 7 with a trailing NUL that has already arrived.
  const qsizetype end = in.indexOf('~', 5);
  if (end < 0)
    return 0;
  return end + 1 < in.size() && in.at(end + 1) == '\0' ? end + 2 : end + 1;
}

void CTextTermSim::Handle(const QByteArray& command)
{
  if (m_protocol == Protocol::Paren)
    HandleParen(WithoutLineEnd(command));
  else if (command.startsWith(kCardFrame))
    HandleCard(command);
  else
    HandleTilde(command);
}

void CTextTermSim::HandleParen(const QByteArray& command)
{
  if (command == "(10000,sysinfo )")
    Reply("(10000,sysinfo,KVR 12 vendaro)\r\n");
  else if (command == "(10000,kqnewdata)")
    Reply(ParenReply());
  else if (command.startsWith("(1,setdate,") || command.startsWith("(1,settime,"))
    Reply("(1,ok)\r\n");
  else if (command == "(10000,delnotice)" || command.startsWith("(10000,addnotice,"))
    Reply("(10000,ok)\r\n");
}

QByteArray CTextTermSim::ParenReply()
{
  const QByteArray count = QByteArray::number(qulonglong(m_records.size())).rightJustified(5, '0');
  QByteArray reply = "(10000,kqdatan," + (countField.isEmpty() ? count : countField) + ")\r\n";
  for (const QByteArray& record : m_records)
    reply += record;
  // Records leave the queue as soon as the reply is built, with no acknowledgement, so they are
  // gone even when Reply then stays silent.
  m_records.clear();
  return reply + "(10000,kqnewdata,ok)";
}

void CTextTermSim::HandleTilde(const QByteArray& frame)
{
  if (frame.size() < 6 || frame.at(3) != static_cast<char>(address))
    return;
  const char command = frame.at(4);
  if (command == kRead) {
    Reply(TildeReply());
  } else if (command == kNext) {
    // Only now do the records of the last reply go; until then a repeated read sends them again.
    // AddRecord appends at the back, so the count still fits the front, and resetting it makes a
    // second kNext remove nothing.
    m_records.erase(m_records.begin(), m_records.begin() + static_cast<qsizetype>(m_sentRecords));
    m_sentRecords = 0;
  } else {
    Reply(TildeAck(command));
  }
}

QByteArray CTextTermSim::TildeAck(char command) const
{
  return QByteArray("~~\x01", 3) + static_cast<char>(address) + command + '~';
}

QByteArray CTextTermSim::TildeReply()
{
  if (m_records.empty()) {
    m_sentRecords = 0;
    const QByteArray empty = TildeAck(kRead);
    return emptyReplyLength == 7 ? empty + '\0' : empty;
  }
  m_sentRecords = std::min<size_t>(m_records.size(), static_cast<size_t>(recordsPerReply));
  QByteArray reply = QByteArray("~~\x01", 3) + static_cast<char>(address) + kRead + "DAT";
  for (size_t i = 0; i < m_sentRecords; ++i)
    reply += m_records[i];
  return reply + "E~";
}

void CTextTermSim::HandleCard(QByteArray frame)
{
  // Over TCP the length comes from the prefix alone, so a short frame can get here; the fixed
  // offsets below need at least 12 bytes.
  if (frame.size() < 12) {
    ++m_badCrc;
    return;
  }
  // Flips a bit of the card's first character, such as '1' to '0', before the CRC is computed. The
  // check then fails, and the sender gets no acknowledgement.
  if (TakeFault(Fault::CorruptCard))
    frame[10] = static_cast<char>(frame.at(10) ^ 0x01);
  const int length = static_cast<quint8>(frame.at(8));
  const quint16 crc = Crc16Arc(frame.left(9 + length));
  const bool good = frame.size() == 12 + length && frame.at(2) == static_cast<char>(address)
                    && static_cast<quint8>(frame.at(9 + length)) == (crc & 0xFF)
                    && static_cast<quint8>(frame.at(10 + length)) == (crc >> 8) && frame.at(11 + length) == kEtx
                    && static_cast<quint8>(frame.at(7)) == 0xFF - length;
  if (!good) {
    ++m_badCrc;
    Log(QStringLiteral("!!"), "bad frame");
    return;
  }
  const QByteArray card = frame.mid(10, 10);
  if (frame.at(9) == kAddCard)
    m_cards.insert(card);
  else if (frame.at(9) == kDeleteCard)
    m_cards.erase(card);
  Reply(QByteArray(1, kAck));
}

void CTextTermSim::Reply(const QByteArray& reply)
{
  if (mute || TakeFault(Fault::Silence))
    return;
  m_replies.push_back(reply);
  Log(QStringLiteral("->"), reply);
  // Each reply looks only at the front of the fault queue. Pass uses up one reply that goes out
  // whole, so Pass followed by CutReply cuts the second reply, not the first.
  if (TakeFault(Fault::Pass) || !TakeFault(Fault::CutReply)) {
    m_line.Write(reply);
    return;
  }
  m_line.Write(reply.left(cutAt));
  // Freed during the pause so that other threads can use the simulator between the two parts. It
  // must be taken again because the guard in Input still counts on owning it.
  m_lock.unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(cutPauseMs));
  m_lock.lock();
  m_line.Write(reply.mid(cutAt));
}

bool CTextTermSim::TakeFault(Fault fault)
{
  if (m_faults.empty() || m_faults.front() != fault)
    return false;
  m_faults.pop_front();
  return true;
}

void CTextTermSim::Log(const QString& direction, const QByteArray& bytes)
{
  if (log)
    log(direction + QLatin1Char(' ') + CNativeTermSim::Readable(bytes));
}

/*
 * Plays a terminal library in memory, with a buffer per open port between the caller and the
 * terminals. Records go up in two steps: DFCComCollectData moves them from the device to the
 * port's buffer, and DFCComGetDatensatz takes them from there. Lists go down in two steps: the
 * Make calls fill the buffer and the Load calls copy it to a device. A port must therefore be
 * opened first, and closing or reopening it empties its buffer. One mutex guards devices,
 * connections and log, and calls are logged before they can fail.
 */
#include "platform/SimDatafox.h"

#include <QMutexLocker>
#include <deque>

namespace {
constexpr int kJobAt = 43;
// Where DatafoxRecord puts the card; LoadFolder uses it to check that the card fits before the job
// text.
constexpr int kCardAt = 15;

// What the library holds for one port's connection.
struct Connection {
  // Filled from any terminal on the port, in the order of collection; a record does not say here
  // which terminal it came from.
  std::deque<QByteArray> collected;
  std::map<int, QByteArray> lists;
  QByteArray entranceList;
};

// A port is open exactly when it has an entry here.
struct State : CSimDevices<CSimDatafoxDevice> {
  std::map<int, Connection> open; // by port
};

State& Sim()
{
  static State state;
  return state;
}

auto Key(int port, int number)
{
  return [=](const CSimDatafoxDevice& device) { return device.port == port && device.number == number; };
}

QString Arg(int value) { return QString::number(value); }

// The device of an open port, when the call reaches it.
CSimDatafoxDevice* Reach(int port, int number)
{
  // A closed port ends the call before the device's counter moves. The caller must hold the lock
  // and keep the pointer no longer than it.
  CSimDatafoxDevice* device = Sim().open.count(port) ? Sim().Find(Key(port, number)) : nullptr;
  return device && SimCallAllowed(device->faults, device->calls) ? device : nullptr;
}

// Called before the lock is taken, since it takes the same non-recursive mutex itself.
void WaitIfSlow(int port, int number) { Sim().WaitIfSlow(Key(port, number)); }

// Opens the port when at least one device is on it and none refuses. The open counts as a call on
// each device asked, so with refuseCall at 1 the open itself fails, and at 2 the first call after
// it.
int OpenPort(int port)
{
  bool any = false;
  for (CSimDatafoxDevice& device : Sim().devices) {
    if (device.port != port)
      continue;
    // One refusing device fails the whole open, and the devices after it are not asked. A
    // connection already open on the port stays as it was.
    if (!SimCallAllowed(device.faults, device.calls))
      return 0;
    any = true;
  }
  if (any)
    Sim().open[port] = Connection{};
  return any ? 1 : 0;
}

Connection* OpenConnection(int port)
{
  // Uses find, because indexing the map would create the entry and thereby open the port.
  const auto it = Sim().open.find(port);
  return it == Sim().open.end() ? nullptr : &it->second;
}
} // namespace

// Only logged; the other calls do not depend on it.
int CSimDatafox::DFCLogOn(const QString& fileName)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCLogOn"), {fileName});
  return 1;
}

void CSimDatafox::DFCLogOff()
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCLogOff"), {});
}

int CSimDatafox::DFCComInit(int port)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCComInit"), {Arg(port)});
  return OpenPort(port);
}

int CSimDatafox::DFCComOpen(int port, const QString& address)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCComOpen"), {Arg(port), address});
  return OpenPort(port);
}

// The port alone decides the result; the other arguments are just logged, so a test can check
// them.
int CSimDatafox::DFCComOpenIV(int port, int channel, int kind, const QString& target, int speed, int timeout)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCComOpenIV"), {Arg(port), Arg(channel), Arg(kind), target, Arg(speed), Arg(timeout)});
  return OpenPort(port);
}

void CSimDatafox::DFCComClose(int port)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCComClose"), {Arg(port)});
  // Records collected but not yet fetched go with the connection, as they have already left the
  // device.
  Sim().open.erase(port);
}

int CSimDatafox::DFCComSetTime(int port, int number, const QByteArray& block)
{
  WaitIfSlow(port, number);
  QMutexLocker lock(&Sim().mutex);
  // Logged as hex, since the block is raw bytes and not text.
  Sim().Log(QStringLiteral("DFCComSetTime"), {Arg(port), Arg(number), QString::fromLatin1(block.toHex())});
  CSimDatafoxDevice* device = Reach(port, number);
  // Failure is -1 here, where the other calls that can fail return 0.
  if (!device)
    return -1;
  device->timeBlock = block;
  return 1;
}

int CSimDatafox::DFCCheckAE(int port, int number)
{
  WaitIfSlow(port, number);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCCheckAE"), {Arg(port), Arg(number)});
  return Reach(port, number) ? 1 : 0;
}

int CSimDatafox::DFCComCollectData(int port, int number, int& status)
{
  WaitIfSlow(port, number);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCComCollectData"), {Arg(port), Arg(number)});
  status = 0;
  CSimDatafoxDevice* device = Reach(port, number);
  // With noData set the records stay in the device, so a later collect can still deliver them once
  // the fault is cleared.
  if (!device || device->faults.noData)
    return 0;
  Connection& connection = Sim().open[port];
  // Appends, so records still waiting from an earlier collect come out first. A device without
  // records still gives 1.
  connection.collected.insert(connection.collected.end(), device->records.begin(), device->records.end());
  device->records.clear();
  return 1;
}

int CSimDatafox::DFCComGetDatensatz(int port, QByteArray& buffer, int& length, int& status)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCComGetDatensatz"), {Arg(port)});
  status = 0;
  Connection* connection = OpenConnection(port);
  // Returns 0 both for a closed port and for an empty buffer, leaving buffer and length untouched.
  // A caller fetches until it sees 0.
  if (!connection || connection->collected.empty())
    return 0;
  // Cut to the size of the library's record buffer; length reports what is left after the cut.
  buffer = connection->collected.front().left(kDatafoxRecordBuffer);
  length = static_cast<int>(buffer.size());
  connection->collected.pop_front();
  return 1;
}

int CSimDatafox::DFCComSendMessage(int port, int number, int a, int b, int c, const QString& text, int length)
{
  WaitIfSlow(port, number);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCComSendMessage"), {Arg(port), Arg(number), Arg(a), Arg(b), Arg(c), text, Arg(length)});
  CSimDatafoxDevice* device = Reach(port, number);
  if (device)
    device->messages << text.left(length);
  return device ? 1 : 0;
}

int CSimDatafox::DFCClearEntranceListBuffer(int port, int which)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCClearEntranceListBuffer"), {Arg(port), Arg(which)});
  Connection* connection = OpenConnection(port);
  if (connection)
    connection->entranceList.clear();
  return connection ? 1 : 0;
}

int CSimDatafox::DFCMakeEntranceList(int port, int kind, int rows, int bytes, const QByteArray& data, int& status)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCMakeEntranceList"), {Arg(port), Arg(kind), Arg(rows), Arg(bytes)});
  status = 0;
  Connection* connection = OpenConnection(port);
  // Appends, so a list can be built from several calls, and DFCClearEntranceListBuffer must come
  // before a new one. The byte count limits what is taken; rows is only logged.
  if (connection)
    connection->entranceList += data.left(bytes);
  return connection ? 1 : 0;
}

int CSimDatafox::DFCLoadEntranceList(int port, int number, int kind, int& status)
{
  WaitIfSlow(port, number);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCLoadEntranceList"), {Arg(port), Arg(number), Arg(kind)});
  status = 0;
  CSimDatafoxDevice* device = Reach(port, number);
  // Replaces the terminal's list and leaves the buffer filled, so the same list can be loaded into
  // further terminals on the port.
  if (device)
    device->entranceList = Sim().open[port].entranceList;
  return device ? 1 : 0;
}

int CSimDatafox::DFCClrListenBuffer(int port)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCClrListenBuffer"), {Arg(port)});
  Connection* connection = OpenConnection(port);
  if (connection)
    connection->lists.clear();
  return connection ? 1 : 0;
}

int CSimDatafox::DFCMakeListe(int port, int list, int rows, int bytes, const QByteArray& data, int flag)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCMakeListe"), {Arg(port), Arg(list), Arg(rows), Arg(bytes), Arg(flag)});
  Connection* connection = OpenConnection(port);
  // Unlike the entrance list, a second call for the same list number replaces the first.
  if (connection)
    connection->lists[list] = data.left(bytes);
  return connection ? 1 : 0;
}

int CSimDatafox::DFCLoadListen(int port, int number, int& status)
{
  WaitIfSlow(port, number);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCLoadListen"), {Arg(port), Arg(number)});
  status = 0;
  CSimDatafoxDevice* device = Reach(port, number);
  // Only the buffered list numbers are overwritten; other lists in the terminal stay. The port's
  // entry surely exists, because Reach succeeded.
  if (device)
    for (const auto& [list, rows] : Sim().open[port].lists)
      device->lists[list] = rows;
  return device ? 1 : 0;
}

int CSimDatafox::DFCSetupLaden(int port, int number, const QString& fileName, int& status)
{
  WaitIfSlow(port, number);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("DFCSetupLaden"), {Arg(port), Arg(number), fileName});
  status = 0;
  CSimDatafoxDevice* device = Reach(port, number);
  // Keeps the name only; the file is not opened.
  if (device)
    device->setupFile = fileName;
  return device ? 1 : 0;
}

void CSimDatafox::Install(const CSimDatafoxDevice& device)
{
  Sim().Install(device, Key(device.port, device.number));
}

// Runs the change under the lock, so it must not call this class again.
bool CSimDatafox::Edit(int port, int number, const std::function<void(CSimDatafoxDevice&)>& change)
{
  return Sim().Edit(Key(port, number), change);
}

CSimDatafoxDevice CSimDatafox::Device(int port, int number)
{
  return Sim().Copy(Key(port, number));
}

QStringList CSimDatafox::Calls() { return Sim().Calls(); }

// Closes all ports as well, so a test starts with neither buffers nor counters from the one
// before.
void CSimDatafox::Clear()
{
  QMutexLocker lock(&Sim().mutex);
  Sim().devices.clear();
  Sim().open.clear();
  Sim().calls.clear();
}

// The parts before the card have fixed widths: the kind at bytes 1 and 2, the code at 4, the date
// at 8 to 11, the hour at 12, the minute at 13 and the card at 15. A kind above 99 or a code of
// two digits would shift everything behind it.
QByteArray DatafoxRecord(int kind, int code, const QDate& day, int hour, int minute, const QByteArray& card,
                         const QByteArray& job)
{
  QByteArray record = "x" + QByteArray::number(kind).rightJustified(2, '0') + " " + QByteArray::number(code) + "   ";
  record += DateBytes(day);
  // Hour and minute are single raw bytes, not digits.
  record += static_cast<char>(hour);
  record += static_cast<char>(minute);
  record += ' ';
  record += card;
  // Fills with NULs up to the job text, which also ends the card. A card "1234" brings the record
  // to 19 bytes, so 24 NULs follow.
  record += QByteArray(kJobAt - record.size(), '\0');
  return record + job + "Z";
}

int CSimDatafox::LoadFolder(const QString& folder)
{
  const auto begin = [](CSimDatafoxDevice& device, const QStringList& words) {
    const std::optional<int> port = DemoNumber(words[1], 1, 255), number = DemoNumber(words[2], 0, 255);
    device.port = port.value_or(0);
    device.number = number.value_or(0);
    return port && number;
  };
  const auto fill = [](CSimDatafoxDevice& device, const QStringList& words) {
    // The six words are the keyword, kind, code, date, time and card; the job is optional.
    if (words.size() < 6 || words[0] != QLatin1String("record"))
      return;
    const std::optional<int> kind = DemoNumber(words[1], 0, 99), code = DemoNumber(words[2], 0, 9);
    const QDateTime at = DemoMoment(words[3], words[4]);
    // At most 27 characters fit: 15 + 27 = 42 leaves byte 42 for the NUL, while 28 would reach
    // byte 43 and the line is ignored.
    const QByteArray card = words[5].toLatin1();
    // The card and its NUL end before the job text.
    if (!kind || !code || !at.isValid() || kCardAt + card.size() >= kJobAt)
      return;
    // A '#' in the file starts a comment and cannot be written there, so it is added here. Without
    // job words the job text is just "#".
    const QByteArray job = words.mid(6).join(QLatin1Char(' ')).toLatin1() + '#';
    device.records.push_back(DatafoxRecord(*kind, *code, at.date(), at.time().hour(), at.time().minute(), card, job));
  };
  return LoadDemoDevices<CSimDatafoxDevice>(folder, QStringLiteral("*.dfx"), 2, begin, fill, &Install);
}

/*
 * Answers the TBC calls from one process-wide state: the simulated terminals, the single open
 * connection, the records last fetched and a list buffer. A terminal is found by the open
 * connection plus its number, so calls to it fail while nothing is open. Reading runs as load,
 * count, copy by index and clear, the last removing as many records from the terminal as were
 * fetched. A task list is likewise put into the shared buffer first and loaded into a terminal
 * after that. Two builders assemble the fixed-layout booking and trip records.
 */
#include "platform/SimTimeboy.h"

#include <QMutexLocker>

namespace {
constexpr int kCardBytes = 7;
// Where the job starts: 3 bytes kind, 4 code, 4 date, then hour, minute and a NUL, then 4 cards of
// 7 bytes, so 3 + 4 + 4 + 3 + 28 = 42.
constexpr int kJobAt = 42;
// Index of the closing '#', which makes a record 100 bytes long and leaves 99 - 42 = 57 bytes for
// the job.
constexpr int kEndAt = 99;

struct State : CSimDevices<CSimTimeboyDevice> {
  QString connection; // the one open connection; empty when none
  std::vector<QByteArray> fetched;
  // Lets TBCClrDaten tell whether the fetched records belong to the terminal it is asked to clear;
  // -1 when nothing is fetched.
  int fetchedFrom = -1; // the terminal the fetched records came from
  QByteArray listBuffer;
};

State& Sim()
{
  static State state;
  return state;
}

auto Key(const QString& connection, int number)
{
  return [=](const CSimTimeboyDevice& device) { return device.connection == connection && device.number == number; };
}

QString Arg(int value) { return QString::number(value); }

// The caller holds the mutex and uses the pointer only under it. The result is nullptr with no
// open connection, for an unknown number or when the terminal's faults refuse the call.
CSimTimeboyDevice* Reach(int number)
{
  CSimTimeboyDevice* device = Sim().connection.isEmpty() ? nullptr : Sim().Find(Key(Sim().connection, number));
  return device && SimCallAllowed(device->faults, device->calls) ? device : nullptr;
}

void WaitIfSlow(int number)
{
  QString connection;
  {
    QMutexLocker lock(&Sim().mutex);
    // Copied under a short lock, since another thread may close the connection; the wait itself
    // runs before the caller takes the mutex for its own work.
    connection = Sim().connection;
  }
  Sim().WaitIfSlow(Key(connection, number));
}

// The library's single connection: a second open fails.
int Connect(const QString& connection)
{
  if (!Sim().connection.isEmpty())
    return 0;
  bool any = false;
  // Asks every terminal on the connection until one refuses; that refusal fails the open and
  // leaves the connection empty.
  for (CSimTimeboyDevice& device : Sim().devices) {
    if (device.connection != connection)
      continue;
    if (!SimCallAllowed(device.faults, device.calls))
      return 0;
    any = true;
  }
  if (any)
    Sim().connection = connection;
  return any ? 1 : 0;
}
} // namespace

void CSimTimeboy::TBCSetLogOn()
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCSetLogOn"), {});
}

void CSimTimeboy::TBCSetLogOff()
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCSetLogOff"), {});
}

int CSimTimeboy::TBCComInit(int port)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCComInit"), {Arg(port)});
  // Port 1 becomes "COM1", the form in which serial terminals are keyed.
  return Connect(QStringLiteral("COM") + Arg(port));
}

int CSimTimeboy::TBCComOpen(const QString& address)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCComOpen"), {address});
  return Connect(address);
}

void CSimTimeboy::TBCNurTbIIOn()
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCNurTbIIOn"), {});
}

void CSimTimeboy::TBCComClose()
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCComClose"), {});
  Sim().connection.clear();
  // Without the fetched records, a TBCClrDaten after reopening removes nothing until a new load.
  // The list buffer survives the close.
  Sim().fetched.clear();
  Sim().fetchedFrom = -1;
}

int CSimTimeboy::TBCSetDateTime(int number, int& status, const QByteArray& block)
{
  WaitIfSlow(number);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCSetDateTime"), {Arg(number), QString::fromLatin1(block.toHex())});
  // Set to 0 whether or not the terminal is reached, so only the return value tells success from
  // failure.
  status = 0;
  CSimTimeboyDevice* device = Reach(number);
  if (device)
    device->timeBlock = block;
  return device ? 1 : 0;
}

int CSimTimeboy::TBCCheckTB(int number, int& status)
{
  WaitIfSlow(number);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCCheckTB"), {Arg(number)});
  status = 0;
  return Reach(number) ? 1 : 0;
}

int CSimTimeboy::TBCLoadDaten(int number, int& status)
{
  WaitIfSlow(number);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCLoadDaten"), {Arg(number)});
  status = 0;
  CSimTimeboyDevice* device = Reach(number);
  if (!device)
    return 0;
  // A copy: the terminal keeps its records. With noData the load still succeeds and TBCDatCnt then
  // gives 0. A load that failed above leaves the earlier fetch in place.
  Sim().fetched = device->faults.noData ? std::vector<QByteArray>{} : device->records;
  Sim().fetchedFrom = number;
  return 1;
}

int CSimTimeboy::TBCDatCnt()
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCDatCnt"), {});
  return static_cast<int>(Sim().fetched.size());
}

int CSimTimeboy::TBCDatCopy(int index, QByteArray& buffer)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCDatCopy"), {Arg(index)});
  // With 3 records fetched, 0 to 2 are valid; any other index gives -1 and leaves the buffer
  // alone.
  if (index < 0 || index >= static_cast<int>(Sim().fetched.size()))
    return -1;
  buffer = Sim().fetched[static_cast<size_t>(index)].left(kTimeboyRecordUsed);
  return 1;
}

int CSimTimeboy::TBCClrDaten(int number, int& status)
{
  WaitIfSlow(number);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCClrDaten"), {Arg(number)});
  status = 0;
  CSimTimeboyDevice* device = Reach(number);
  if (!device)
    return 0;
  // Only what was fetched: a booking made since stays for the next read.
  const size_t fetched = Sim().fetchedFrom == number ? std::min(Sim().fetched.size(), device->records.size()) : 0;
  // Records are oldest first, so the fetched ones are at the front: with 3 fetched and 5 now held,
  // the first 3 go and 2 stay. The minimum above keeps the range valid if the terminal has fewer
  // by now.
  device->records.erase(device->records.begin(), device->records.begin() + static_cast<long>(fetched));
  // Dropped even if they came from another terminal, so clearing twice removes nothing the second
  // time.
  Sim().fetched.clear();
  Sim().fetchedFrom = -1;
  return 1;
}

int CSimTimeboy::TBCMessage(int number, const QString& text, int& status)
{
  WaitIfSlow(number);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCMessage"), {Arg(number), text});
  status = 0;
  CSimTimeboyDevice* device = Reach(number);
  if (device)
    device->messages << text;
  return device ? 1 : 0;
}

int CSimTimeboy::TBCClrListenBuffer()
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCClrListenBuffer"), {});
  Sim().listBuffer.clear();
  // The buffer is emptied in either case; the result only says whether a connection is open.
  return Sim().connection.isEmpty() ? 0 : 1;
}

int CSimTimeboy::TBCMakeListe(int list, int rows, int bytes, const QByteArray& data, int flag)
{
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCMakeListe"), {Arg(list), Arg(rows), Arg(bytes), Arg(flag)});
  // Replaces the earlier list. The list number, rows and flag go no further than the log.
  Sim().listBuffer = data.left(bytes);
  return Sim().connection.isEmpty() ? 0 : 1;
}

int CSimTimeboy::TBCLoadListen(int number, int& status)
{
  WaitIfSlow(number);
  QMutexLocker lock(&Sim().mutex);
  Sim().Log(QStringLiteral("TBCLoadListen"), {Arg(number)});
  status = 0;
  CSimTimeboyDevice* device = Reach(number);
  // The buffer stays filled, so one list can be loaded into several terminals in turn.
  if (device)
    device->taskList = Sim().listBuffer;
  return device ? 1 : 0;
}

void CSimTimeboy::Install(const CSimTimeboyDevice& device)
{
  Sim().Install(device, Key(device.connection, device.number));
}

bool CSimTimeboy::Edit(const QString& connection, int number, const std::function<void(CSimTimeboyDevice&)>& change)
{
  return Sim().Edit(Key(connection, number), change);
}

CSimTimeboyDevice CSimTimeboy::Device(const QString& connection, int number)
{
  return Sim().Copy(Key(connection, number));
}

QStringList CSimTimeboy::Calls() { return Sim().Calls(); }

void CSimTimeboy::Clear()
{
  QMutexLocker lock(&Sim().mutex);
  Sim().devices.clear();
  Sim().calls.clear();
  // Also ends the open connection, without which the next open would fail.
  Sim().connection.clear();
  Sim().fetched.clear();
  Sim().fetchedFrom = -1;
  Sim().listBuffer.clear();
}

QByteArray TimeboyRecord(int kind, int code, const QDate& day, int hour, int minute, const QStringList& cards,
                         const QByteArray& job)
{
  // Padding never shortens: kind 5 gives "005" and code 12 gives "12" with two blanks, but a
  // longer value would shift all that follows. The caller therefore passes values that fit, and
  // exactly four cards, empty ones included.
  QByteArray record = QByteArray::number(kind).rightJustified(3, '0') + QByteArray::number(code).leftJustified(4, ' ');
  record += DateBytes(day);
  record += static_cast<char>(hour);
  record += static_cast<char>(minute);
  record += '\0';
  for (const QString& card : cards)
    record += card.toLatin1().leftJustified(kCardBytes, '\0');
  record += job;
  // A job of 10 bytes ends at 52, so 47 NULs follow. The job must not exceed 57 bytes, or the '#'
  // leaves its place.
  record += QByteArray(kEndAt - record.size(), '\0');
  return record + "#";
}

QByteArray GpsRecord(int number, const QByteArray& car, const QDate& day, int hour, int minute,
                     const QByteArray& impulses, const QByteArray& gps)
{
  // Number and car take 6 bytes each, the date 4, hour, minute and NUL 3, and the impulses 11, so
  // the gps text starts at byte 30. As above, too long a part is not cut and moves the rest.
  QByteArray record = QByteArray::number(number).leftJustified(6, '\0');
  record += car.leftJustified(6, '\0');
  record += DateBytes(day);
  record += static_cast<char>(hour);
  record += static_cast<char>(minute);
  record += '\0';
  record += impulses.leftJustified(11, '\0');
  // The NUL ends the gps text even when it fills the record up to the padding.
  record += gps + '\0';
  return record.leftJustified(100, '\0');
}

int CSimTimeboy::LoadFolder(const QString& folder)
{
  const auto begin = [](CSimTimeboyDevice& device, const QStringList& words) {
    const std::optional<int> number = DemoNumber(words[2], 0, 255);
    device.connection = words[1];
    device.number = number.value_or(0);
    // A number outside 0 to 255 rejects the terminal.
    return number.has_value();
  };
  const auto fill = [](CSimTimeboyDevice& device, const QStringList& words) {
    // Six words suffice, since the job is optional.
    if (words.size() < 6 || words[0] != QLatin1String("record"))
      return;
    const std::optional<int> kind = DemoNumber(words[1], 0, 999), code = DemoNumber(words[2], 0, 9999);
    const QDateTime at = DemoMoment(words[3], words[4]);
    // A job may contain blanks: its words are joined again, and with none the job is empty.
    const QByteArray job = words.mid(6).join(QLatin1Char(' ')).toLatin1();
    // The card keeps a NUL within its seven bytes; the job ends before the '#'.
    if (!kind || !code || !at.isValid() || words[5].size() >= kCardBytes || kJobAt + job.size() > kEndAt)
      return;
    // The line names one card; the three empty ones still take their 7 bytes each, which keeps the
    // job at byte 42.
    device.records.push_back(TimeboyRecord(*kind, *code, at.date(), at.time().hour(), at.time().minute(),
                                           {words[5], QString(), QString(), QString()}, job));
  };
  return LoadDemoDevices<CSimTimeboyDevice>(folder, QStringLiteral("*.tbx"), 2, begin, fill, &Install);
}

// termsim: a native terminal for developers. Serves a pty (its path is
// printed) or a loopback TCP port, optionally behind a modem, with booking
// records from a file (one per line), and shows every frame readably.
// Records stay until acknowledged, across connections; their length is
// that of the lines (86, 52 or 36 for the types 0, 1, 2, 4 and 5). --type 5
// takes result records of 20 bytes; --type 9 speaks the STX protocol and
// takes the lines as the texts of the upload's blocks (at most 18 bytes;
// give --type before --records).
// Ends with Ctrl-C.
//
//   termsim [--tcp PORT] [--modem] [--address N] [--ack 2|4] [--type N]
//           [--records FILE] [--fault NAME]...
//   faults: silence garbage split no-crlf drop lose-ack repeat-digit

#include "support/NativeTermSim.h"
#include "support/SimProgram.h"

#include <QStringList>
#include <csignal>
#include <map>
#include <thread>

namespace {
std::atomic<bool> g_stop{false};

bool LoadRecords(CNativeTermSim& sim, const QString& path)
{
  const auto lines = ReadRecordLines(path);
  if (!lines)
    return false;
  for (const QByteArray& line : *lines) {
    if (sim.stx)
      sim.AddStxBlock(line);
    else
      sim.AddRecord(line + "\r\n");
  }
  return true;
}
} // namespace

int main(int argc, char** argv)
{
  const std::map<QString, CNativeTermSim::Fault> faults{
    {"silence", CNativeTermSim::Fault::Silence},     {"garbage", CNativeTermSim::Fault::Garbage},
    {"split", CNativeTermSim::Fault::SplitByPause},  {"no-crlf", CNativeTermSim::Fault::NoCrLf},
    {"drop", CNativeTermSim::Fault::DropMidRecord},  {"lose-ack", CNativeTermSim::Fault::LoseAck},
    {"repeat-digit", CNativeTermSim::Fault::RepeatDigit}};
  CNativeTermSim sim;
  sim.log = PrintLine;
  int tcpPort = -1;
  QStringList args;
  for (int i = 1; i < argc; ++i)
    args << QString::fromLocal8Bit(argv[i]);
  for (int i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    const QString value = i + 1 < args.size() ? args[i + 1] : QString();
    if (arg == "--modem") {
      sim.modem = true;
      continue;
    }
    ++i;
    if (arg == "--tcp")
      tcpPort = value.toInt();
    else if (arg == "--type") {
      sim.resultLength = value.toInt() == 5 ? 21 : 131;
      sim.stx = value.toInt() == 9;
    }
    else if (arg == "--address")
      sim.address = value.toInt();
    else if (arg == "--ack")
      sim.ackLength = value.toInt() == 4 ? 4 : 2;
    else if (arg == "--records" && !LoadRecords(sim, value)) {
      PrintLine(QStringLiteral("cannot read %1").arg(value));
      return 2;
    } else if (arg == "--fault" && faults.count(value)) {
      sim.Script(faults.at(value));
    } else if (arg != "--records") {
      PrintLine(QStringLiteral("unknown argument %1").arg(arg));
      return 2;
    }
  }
  if (tcpPort >= 0) {
    const quint16 port = sim.ListenTcp(static_cast<quint16>(tcpPort));
    if (port == 0) {
      PrintLine(QStringLiteral("cannot listen on port %1").arg(tcpPort));
      return 1;
    }
    PrintLine(QStringLiteral("listening on 127.0.0.1:%1").arg(port));
  } else {
    const QString path = sim.OpenPty();
    if (path.isEmpty()) {
      PrintLine(QStringLiteral("cannot open a pty"));
      return 1;
    }
    PrintLine(QStringLiteral("serving %1").arg(path));
  }
  std::signal(SIGINT, [](int) { g_stop = true; });
  std::signal(SIGTERM, [](int) { g_stop = true; });
  while (!g_stop)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  PrintLine(QStringLiteral("%1 records not acknowledged").arg(sim.PendingRecords().size()));
  return 0;
}

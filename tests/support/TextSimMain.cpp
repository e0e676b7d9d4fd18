// textsim: a text-protocol terminal for developers, type 15 (parenthesised
// commands) or type 8 ('~' frames and card frames). Serves a pty (its path is
// printed) or a loopback TCP port, with booking records from a file (one per
// line: type 15 the field of 19 characters, type 8 "card:YYMMDD:hhmm:code"),
// and shows every command and reply readably. Type 8 prints its card table
// at the end. Ends with Ctrl-C.
//
//   textsim --type 15|8 [--tcp PORT] [--address N] [--records FILE] [--fault NAME]...
//   faults: silence cut corrupt-card

#include "support/SimProgram.h"
#include "support/TextTermSim.h"

#include <QStringList>
#include <csignal>
#include <map>
#include <memory>
#include <thread>

namespace {
std::atomic<bool> g_stop{false};

bool LoadRecords(CTextTermSim& sim, const QString& path)
{
  const auto lines = ReadRecordLines(path);
  for (const QByteArray& line : lines.value_or(std::vector<QByteArray>{}))
    sim.AddRecord(line);
  return lines.has_value();
}

struct Options {
  int type = 0;
  int tcpPort = -1;
  int address = 1;
  QString records;
  std::vector<CTextTermSim::Fault> faults;
};

bool ParseOptions(const QStringList& args, Options& options)
{
  const std::map<QString, CTextTermSim::Fault> faults{{"silence", CTextTermSim::Fault::Silence},
                                                      {"cut", CTextTermSim::Fault::CutReply},
                                                      {"corrupt-card", CTextTermSim::Fault::CorruptCard}};
  for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
    const QString& arg = args[i];
    const QString& value = args[i + 1];
    if (arg == "--type")
      options.type = value.toInt();
    else if (arg == "--tcp")
      options.tcpPort = value.toInt();
    else if (arg == "--address")
      options.address = value.toInt();
    else if (arg == "--records")
      options.records = value;
    else if (arg == "--fault" && faults.count(value))
      options.faults.push_back(faults.at(value));
    else
      return false;
  }
  return args.size() % 2 == 0 && (options.type == 15 || options.type == 8);
}
} // namespace

int main(int argc, char** argv)
{
  QStringList args;
  for (int i = 1; i < argc; ++i)
    args << QString::fromLocal8Bit(argv[i]);
  Options options;
  if (!ParseOptions(args, options)) {
    PrintLine(QStringLiteral("textsim --type 15|8 [--tcp PORT] [--address N] [--records FILE] [--fault silence|cut|corrupt-card]..."));
    return 2;
  }
  CTextTermSim sim(options.type == 15 ? CTextTermSim::Protocol::Paren : CTextTermSim::Protocol::Tilde);
  sim.log = PrintLine;
  sim.address = options.address;
  for (const CTextTermSim::Fault fault : options.faults)
    sim.Script(fault);
  if (!options.records.isEmpty() && !LoadRecords(sim, options.records)) {
    PrintLine(QStringLiteral("cannot read %1").arg(options.records));
    return 2;
  }
  if (options.tcpPort >= 0) {
    const quint16 port = sim.ListenTcp(static_cast<quint16>(options.tcpPort));
    if (port == 0) {
      PrintLine(QStringLiteral("cannot listen on port %1").arg(options.tcpPort));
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
  PrintLine(QStringLiteral("%1 records not read").arg(sim.PendingRecords().size()));
  for (const QByteArray& card : sim.Cards())
    PrintLine(QStringLiteral("card %1").arg(QString::fromLatin1(card)));
  return 0;
}

// Imports one booking file in a process of its own, as a second terminal
// service on another machine would.
//   qv_booking_import_child CONNECTION FILE [--hold]
// Exits with the import's result: 1 stored (or found stored) and renamed, 0 not.
// With --hold it stops at the import's first journal line, says "held" on
// stdout and goes on after a line on stdin: a test orders two importers so.
#include "common/data/Database.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "terminals/TermBase.h"
#include "terminals/TermCommLink.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

namespace {
class CHoldingLink : public ITermCommLink {
public:
  void AddStatusLines(const QString& /*text*/) override
  {
    if (m_held)
      return;
    m_held = true;
    std::puts("held");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
  }
  void TickBusyIcon(int /*state*/) override {}
  bool IsCancelled() const override { return false; }
  bool IsConnected() const override { return false; }
  void SetConnected(bool /*connected*/) override {}
  void Pump() override {}

private:
  bool m_held = false;
};
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  KeepCNumericLocale();
  SetUnattended(true);
  const QStringList args = app.arguments();
  if (args.size() != 3 && !(args.size() == 4 && args[3] == QLatin1String("--hold")))
    return 2;
  if (!theDatabase.Open(args[1]))
    return 3;
  CTermBase term;
  CHoldingLink link;
  if (args.size() == 4)
    term.CommDlg = &link;
  return term.ImportBookingFile(args[2]);
}

/*
 * Finds the run switches by searching the command-line text and sets the global mode flags from
 * them. The background test is shared, so the early query and the later flags agree on the same
 * arguments.
 */
#include "shell/RunModes.h"

#include "common/data/Globals.h"

#include <cstdlib>
#include <cstring>

namespace {
bool Has(const QString& line, const char* word) { return line.contains(QLatin1String(word), Qt::CaseSensitive); }

bool AnyBackgroundSwitch(const QString& line)
{
  return Has(line, "/COMMCLIENT") || Has(line, "/TIMETASK") || Has(line, "/TTSERVICE");
}
} // namespace

void ReadRunSwitches(const QStringList& arguments)
{
  const QString line = arguments.join(QLatin1Char(' '));
  g_bCommClient = Has(line, "/COMMCLIENT");
  g_bServiceMode = Has(line, "/TTSERVICE");
  g_bBackgroundMode = AnyBackgroundSwitch(line);
  g_bTerminalDebug = Has(line, "/DEBUG");
}

bool NamesBackgroundMode(const QStringList& arguments)
{
  return AnyBackgroundSwitch(arguments.join(QLatin1Char(' ')));
}

bool IsCalcWorker(int argc, char** argv)
{
  // Starts at 1 because argv[0] is the program's path, which could itself contain the word.
  for (int i = 1; i < argc; ++i)
    if (std::strstr(argv[i], "/CALCWORKER"))
      return true;
  return false;
}

void UseOffscreenWhenHeadless(int argc, char** argv)
{
  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  // The final 0 keeps a QT_QPA_PLATFORM that is already set, so a platform chosen from outside
  // wins.
  if (!display && NamesBackgroundMode(arguments))
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

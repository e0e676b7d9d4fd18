#include "platform/TerminalLibraries.h"

#include "platform/Profile.h"
#include "platform/SimRac2000.h"

#include <QMutex>
#include <QMutexLocker>

const char* const kLibrariesSetting = "Terminals/Libraries";
const char* const kDemoFolderSetting = "Terminals/DemoFolder";

namespace {
// The program has no maker's library: every open fails and says why.
class CAbsentRac2000 : public IRac2000Library {
public:
  QString Absence() const override
  {
    return QStringLiteral("Die Terminal-Bibliothek RAC2000 ist nicht vorhanden (Einstellung \"%1\" ist \"absent\").\r\n")
      .arg(QString::fromLatin1(kLibrariesSetting));
  }
  int hacOpenChannel(const QString&, int, int&) override { return kRacFailed; }
  int hacPolling(int, int, QByteArray&, int& count, int, int, int) override
  {
    count = 0;
    return kRacFailed;
  }
  int hacSetDateTime(int, const QString&, const QString&, int, int) override { return kRacFailed; }
  int hacDelCard(int, const QString&, int, int, int) override { return kRacFailed; }
  int hacAddCard(int, const QString&, int, const QString&, int, int, int, int, int) override { return kRacFailed; }
  void hacCloseChannel(int) override {}
};

QMutex g_demoMutex;
bool g_demoLoaded = false;

bool Simulated()
{
  const auto profile = ApplicationProfile();
  if (profile->value(QString::fromLatin1(kLibrariesSetting)).toString() != QLatin1String("simulated"))
    return false;
  QMutexLocker lock(&g_demoMutex);
  if (!g_demoLoaded) {
    g_demoLoaded = true;
    const QString folder = profile->value(QString::fromLatin1(kDemoFolderSetting)).toString();
    if (!folder.isEmpty())
      CSimRac2000::LoadFolder(folder);
  }
  return true;
}
} // namespace

IRac2000Library& Rac2000Library()
{
  static CAbsentRac2000 absent;
  static CSimRac2000 simulated;
  return Simulated() ? static_cast<IRac2000Library&>(simulated) : absent;
}

void ResetTerminalLibraries()
{
  QMutexLocker lock(&g_demoMutex);
  g_demoLoaded = false;
}

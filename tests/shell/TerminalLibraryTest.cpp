// The TMR library is started once when the program starts and ended once
// when it ends, however often the application object asks.
#include "platform/Profile.h"
#include "platform/SimBbs.h"
#include "platform/TerminalLibraries.h"
#include "shell/TerminalLibrary.h"

#include <QTemporaryDir>
#include <cstdlib>

#include <gtest/gtest.h>

TEST(TerminalLibraryTest, TheTmrLibraryIsStartedAndEndedOncePerRun)
{
  QTemporaryDir config;
  setenv("QUORVALIS_CONFIG_DIR", qPrintable(config.path()), 1);
  ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("simulated"));
  CSimBbs::Clear();
  StartTerminalLibrary();
  StartTerminalLibrary();
  // The library started is the one ended, whatever the setting says by then.
  ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("absent"));
  EndTerminalLibrary();
  EndTerminalLibrary();
  EXPECT_EQ(CSimBbs::Calls(), (QStringList{QStringLiteral("Ordinal9 "), QStringLiteral("Ordinal28 ")}));
  CSimBbs::Clear();
  unsetenv("QUORVALIS_CONFIG_DIR");
}

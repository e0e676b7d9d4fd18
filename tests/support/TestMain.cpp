// The main of every test program: offscreen windows, a fixed locale,
// numbers with a decimal point as in the program, and no message box or file
// dialog that a test did not script.
#include "platform/Folders.h"
#include "support/MessageScript.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cstdlib>

#ifdef QV_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("LC_ALL", "C.UTF-8", 1);
  // Journals and data of a test run never reach the user's own folders.
  QTemporaryDir dataFolder;
  if (!getenv("QUORVALIS_DATA_DIR"))
    setenv("QUORVALIS_DATA_DIR", qPrintable(dataFolder.path()), 1);
  TestApplication app(argc, argv);
  KeepCNumericLocale();
  ::testing::InitGoogleMock(&argc, argv);
  FailUnscriptedPrompts();
  return RUN_ALL_TESTS();
}

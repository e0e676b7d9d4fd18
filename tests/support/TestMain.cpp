// The main of every test program: offscreen windows, a fixed locale, and
// numbers with a decimal point as in the program.
#include "platform/Folders.h"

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
  TestApplication app(argc, argv);
  KeepCNumericLocale();
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}

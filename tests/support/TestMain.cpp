// The main of every test program: offscreen windows, a fixed locale, the
// tests' own fonts, numbers with a decimal point as in the program, and no
// message box or file dialog that a test did not script.
#include "platform/Folders.h"
#include "support/MessageScript.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

#ifdef QV_TEST_GUI
#include "common/gui/ArialFont.h"

#include <QApplication>
#include <QFontInfo>
using TestApplication = QApplication;

namespace {
// Pages and widths are measured with these faces: without them a test
// would fail on a wrong measure instead of on the missing package.
class FontCheck : public ::testing::Environment {
public:
  void SetUp() override
  {
    const struct {
      QFont font;
      std::string face;
      const char* package;
    } needed[] = {{ArialFont(14), kArialFace.toStdString(), "fonts-liberation2"},
                  {QFont(QStringLiteral("DejaVu Sans")), "DejaVu Sans", "fonts-dejavu-core"}};
    for (const auto& face : needed)
      ASSERT_EQ(QFontInfo(face.font).family().toStdString(), face.face)
        << "The tests need the font " << face.face << " of the Debian package " << face.package
        << " (scripts/setup.sh installs it).";
  }
};
} // namespace
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("FONTCONFIG_FILE", QV_TEST_FONTS, 1);
  unsetenv("FONTCONFIG_SYSROOT");
  // Journals, data and settings of a test run never reach the user's own
  // folders, nor those of another test process running at the same time.
  // A fixture that points the folders elsewhere and back falls back to the
  // process's own; programs a test starts share them.
  QTemporaryDir dataFolder;
  if (!getenv("QUORVALIS_DATA_DIR")) {
    setenv("QUORVALIS_DATA_DIR", qPrintable(dataFolder.path()), 1);
    setenv("XDG_DATA_HOME", qPrintable(dataFolder.filePath(QStringLiteral("xdg-data"))), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(dataFolder.filePath(QStringLiteral("xdg-config"))), 1);
  }
  TestApplication app(argc, argv);
  KeepCNumericLocale();
  ::testing::InitGoogleMock(&argc, argv);
#ifdef QV_TEST_GUI
  ::testing::AddGlobalTestEnvironment(new FontCheck);
#endif
  FailUnscriptedPrompts();
  return RUN_ALL_TESTS();
}

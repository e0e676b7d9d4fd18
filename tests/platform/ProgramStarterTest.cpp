// Programs started in order: each run begins only after the one before has
// ended, so a later command never overtakes an earlier, slower one; one that
// does not start does not hold up the rest.

#include "platform/ProgramStarter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ProgramStarterTest, EachRunStartsAfterTheOneBeforeHasEnded)
{
  QTemporaryDir dir;
  const QString log = dir.filePath("log");
  const auto append = [&log](const QString& word, const QString& delay) {
    return QStringList{"-c", "sleep " + delay + "; echo " + word + " >> \"$0\"", log};
  };
  StartProgramsInOrder("/bin/sh", {append("first", "0.5"), append("second", "0"), append("third", "0.2")});
  StartProgramsInOrder(dir.filePath("no-such-program"), {{"x"}, {"y"}});
  StartProgramsInOrder("/bin/sh", {}); // nothing to start

  QFile file(log);
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (file.open(QIODevice::ReadOnly) && file.readAll().count('\n') == 3)
      break;
    file.close();
  }
  file.close();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "first\nsecond\nthird\n");
}

// Programs started in order: each run begins only after the one before has
// ended, so a later command never overtakes an earlier, slower one; one that
// does not start does not hold up the rest.

#include "platform/ProgramStarter.h"
#include "support/MessageScript.h"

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

// A file the viewer cannot show is said in a message naming it: a missing
// file, a viewer that does not start, one that finds no program for the
// file (xdg-open then ends with 3). A viewer that shows it says nothing.
TEST(ProgramStarterTest, AFileTheViewerCannotShowIsSaid)
{
  QTemporaryDir dir;
  const QString file = dir.filePath("logfile.txt");
  QFile(file).open(QIODevice::WriteOnly);
  const struct {
    const char* name;
    QString viewer;
    QString path;
    const char* said;  // nullptr: no message
  } cases[] = {
    {"shown", "/bin/true", file, nullptr},
    {"no program for the file", "/bin/false", file, "kann nicht angezeigt werden"},
    {"no viewer", dir.filePath("no-such-viewer"), file, "kann nicht angezeigt werden"},
    {"no file", "/bin/true", dir.filePath("missing.txt"), "gibt es nicht"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MessageScript messages;
    if (c.said)
      messages.Expect(IDOK, c.said);
    ShowInViewer(c.viewer, c.path);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < (c.said ? 20000 : 1000) && messages.Shown().size() < (c.said ? 1u : 2u))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (c.said) {
      ASSERT_EQ(messages.Shown().size(), 1u);
      EXPECT_TRUE(messages.Shown()[0].text.contains(c.path));
    }
  }
}

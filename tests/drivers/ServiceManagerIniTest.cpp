// QVServMan.ini against golden files: adding and removing the time-task
// service's section among other processes, and the working folder.

#include "drivers/ServiceManagerIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A golden file that cannot be opened gives a text no ini file would hold, so the comparison fails
// and shows the reason instead of passing on two empty contents.
QByteArray Golden(const char* name)
{
  QFile file(QStringLiteral(QV_SERVMAN_GOLDEN "/") + QLatin1String(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing golden file>");
}

const QString kService = QStringLiteral("/opt/qv/bin/quorvalis /TTSERVICE");

class ServiceManagerIniTest : public ::testing::Test {
protected:
  // Replaces the whole file. The QFile closes at the end of the scope, so the bytes are on disk
  // before the ini object reads them.
  void Put(const QByteArray& bytes)
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // Tells a missing file from an empty one: after its last section is removed, the file is
  // expected to remain with no bytes in it.
  QByteArray Contents() const
  {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // Switching the service on: its section out, then in again.
  bool SwitchOn()
  {
    // The answer says whether other processes remain, so it has to be taken from the removal,
    // before the service's own section is back.
    const bool others = ini.RemoveProcess(1);
    EXPECT_TRUE(ini.AddProcess(1, kService));
    return others;
  }

  // The order of these three members matters: the path is built from the folder and the ini object
  // from the path, and members are initialized in the order they are declared.
  QTemporaryDir dir;
  QString path = dir.filePath("QVServMan.ini");
  CServiceManagerIni ini{path};
};
} // namespace

TEST_F(ServiceManagerIniTest, TheServiceGoesBeforeTheFirstHigherSectionOnceHoweverOftenItIsSwitchedOn)
{
  EXPECT_FALSE(SwitchOn()); // no file yet
  EXPECT_EQ(Contents(), Golden("service-only.ini"));
  // Switching on again must give the same bytes, with no second section and no growing blank
  // lines.
  EXPECT_FALSE(SwitchOn());
  EXPECT_EQ(Contents(), Golden("service-only.ini"));

  Put(Golden("others.ini"));
  EXPECT_TRUE(SwitchOn());
  EXPECT_EQ(Contents(), Golden("others-with-service.ini"));
  EXPECT_TRUE(SwitchOn());
  EXPECT_EQ(Contents(), Golden("others-with-service.ini"));
}

TEST_F(ServiceManagerIniTest, RemovingTheServiceKeepsEverythingElseAndTellsWhetherOthersRemain)
{
  Put(Golden("others-with-service.ini"));
  EXPECT_TRUE(ini.RemoveProcess(1));
  EXPECT_EQ(Contents(), Golden("others.ini"));

  Put(Golden("service-only.ini"));
  EXPECT_FALSE(ini.RemoveProcess(1));
  EXPECT_EQ(Contents(), "");
}

// The folder is cut after the last slash or backslash, and a last folder named Release or Debug in
// any case is left as well: /opt/qv/dEbUg/quorvalis gives /opt/qv/. Quotes keep a blank inside the
// path and do not reach the result; a bare program name gives an empty folder.
TEST_F(ServiceManagerIniTest, TheWorkingFolderIsTheProgramsFolderAboveABuildFolder)
{
  const struct {
    const char* commandLine;
    const char* folder;
  } cases[] = {
    {"/opt/qv/bin/quorvalis /TTSERVICE", "/opt/qv/bin/"},
    {"/opt/qv/Release/quorvalis /TTSERVICE", "/opt/qv/"},
    {"/opt/qv/dEbUg/quorvalis /TTSERVICE", "/opt/qv/"},
    {"\"/opt/q v/DEBUG/quorvalis\" /TTSERVICE", "/opt/q v/"},
    {"C:\\QV\\Release\\QV.exe /TTSERVICE", "C:\\QV\\"},
    {"quorvalis /TTSERVICE", ""},
  };
  for (const auto& c : cases) {
    const QByteArray section = CServiceManagerIni::WriteProcessSection(1, QString::fromUtf8(c.commandLine));
    // The folder is the third line of the section. Splitting at the line feed leaves the carriage
    // return, which is therefore part of the expected text.
    EXPECT_EQ(section.split('\n').value(2), QByteArray("WorkingDir= ") + c.folder + "\r") << c.commandLine;
  }
}

// The service manager reads the processes back: lines before the first
// section and a section without a number belong to none.
TEST_F(ServiceManagerIniTest, ProcessesAreTheNumberedSectionsWithTheirCommandLinesAndFolders)
{
  // The first CommandLine stands before any section and the last one under a name without a
  // number, so only Process2 counts from this text.
  Put("; by hand\r\nCommandLine = /stray\r\n[Process2]\r\nCommandLine = \"/opt/a b/x\" /Y\r\nWorkingDir= /opt/a b/\r\n"
      "[ProcessX]\r\nCommandLine = /no/number\r\n");
  ASSERT_TRUE(ini.AddProcess(1, kService));
  const std::vector<CServiceProcess> processes = ini.Processes();
  ASSERT_EQ(processes.size(), 2u);
  // The service was added last but comes first, because its section goes in before Process2.
  EXPECT_EQ(processes[0].number, 1);
  EXPECT_EQ(processes[0].commandLine, kService);
  EXPECT_EQ(processes[0].workingDir, "/opt/qv/bin/");
  EXPECT_EQ(processes[1].number, 2);
  // The command line comes back with its quotes, as it stands in the file.
  EXPECT_EQ(processes[1].commandLine, "\"/opt/a b/x\" /Y");
  EXPECT_EQ(processes[1].workingDir, "/opt/a b/");
}

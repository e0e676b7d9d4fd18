// A file replaced whole in a folder checked where it lies: an allowed folder
// reached through a link counts where the link leads, the old file keeps
// its permissions, and an unfinished file leaves nothing behind.
#include "platform/ConfinedSaveFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ConfinedSaveFile, ReplacesTheFileWholeWithItsPermissions)
{
  QTemporaryDir top;
  ASSERT_TRUE(top.isValid());
  const QString folder = top.filePath("real/below");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QDir().mkpath(top.filePath("elsewhere")));
  ASSERT_TRUE(QFile::link(top.filePath("real"), top.filePath("allowed")));
  const QString path = folder + "/a.txt";
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("alt") == 3);
  old.close();
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
  const auto permissions = QFile::permissions(path);

  EXPECT_EQ(CConfinedSaveFile(path).Open({top.filePath("elsewhere")}), CConfinedSaveFile::kOutsideFolders);
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit);
    {
      CConfinedSaveFile file(path);
      ASSERT_EQ(file.Open({top.filePath("allowed")}), CConfinedSaveFile::kOpened);
      ASSERT_TRUE(file.Write("neu"));
      if (commit) {
        ASSERT_TRUE(file.Commit());
      }
    }
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), commit ? "neu" : "alt");
    EXPECT_EQ(QFile::permissions(path), permissions);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"a.txt"});
  }
}

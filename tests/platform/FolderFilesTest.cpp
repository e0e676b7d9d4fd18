#include "platform/FolderFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <map>
#include <mutex>

namespace {
// A folder of count files "f<i>.txt" of i % 3 bytes, with beside them a
// file that is not wanted, a folder, a link to a file and a dangling link,
// all named to be wanted but the first.
void FillFolder(const QDir& folder, int count)
{
  for (int i = 0; i < count; ++i) {
    QFile file(folder.filePath(QStringLiteral("f%1.txt").arg(i)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(i % 3, 'x'));
  }
  QFile other(folder.filePath(QStringLiteral("other.dat")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("xx");
  ASSERT_TRUE(folder.mkdir(QStringLiteral("sub.txt")));
  ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("f2.txt")), folder.filePath(QStringLiteral("link.txt"))));
  ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone")), folder.filePath(QStringLiteral("dangling.txt"))));
}
} // namespace

// From a folder that ends in its first chunk to one whose chunks threads
// share while it is still being listed: every kept file once, nothing else.
TEST(FolderFiles, KeepsEachWantedRegularFileOnceWhateverTheFolderSize)
{
  for (const int count : {10, 4090, 4091, 12000}) {
    SCOPED_TRACE(count);
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(FillFolder(QDir(dir.path()), count));
    std::mutex mutex;
    std::map<std::string, int> asked; // the names wanted was asked for
    const CFolderListing listing =
        FolderFiles(dir.path(), {[&](std::string_view name) {
                                   std::lock_guard lock(mutex);
                                   ++asked[std::string(name)];
                                   return name.ends_with(".txt");
                                 },
                                 [](const CFolderFile& file) { return file.size > 0; }});
    EXPECT_EQ(listing.error, 0);

    std::map<std::string, qint64> expected{{"link.txt", 2}};
    for (int i = 0; i < count; ++i)
      if (i % 3 > 0)
        expected["f" + std::to_string(i) + ".txt"] = i % 3;
    std::map<std::string, qint64> found;
    for (const CFolderFile& file : listing.files) {
      EXPECT_TRUE(found.emplace(file.name, file.size).second) << file.name << " twice";
      EXPECT_GT(file.modified, 0);
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(asked.size(), size_t(count) + 6); // with "." and ".."
    EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [](const auto& entry) { return entry.second == 1; }));
  }
}

TEST(FolderFiles, AFolderThatDoesNotOpenHasNoFilesAndSaysWhy)
{
  const CFolderListing listing = FolderFiles(
      QStringLiteral("/nonexistent/folder"), {[](std::string_view) { return true; }, [](const CFolderFile&) { return true; }});
  EXPECT_TRUE(listing.files.empty());
  EXPECT_EQ(listing.error, ENOENT);
}

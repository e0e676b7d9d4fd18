#pragma once
// The files of a folder with their sizes and times, from one listing and
// one look at each file (a folder may hold hundreds of thousands).

#include <QString>
#include <functional>
#include <vector>

struct CFolderFile {
  QString name;
  qint64 size = 0;
  qint64 modified = 0; // ms since the epoch
};

// The files (links to files too) whose names wanted takes; only those are
// looked at. In a large folder a few threads share the work: wanted may be
// called from several threads at once.
std::vector<CFolderFile> FolderFiles(const QString& folder, const std::function<bool(const QString&)>& wanted);

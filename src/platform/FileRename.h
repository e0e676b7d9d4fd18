#pragma once
// A rename that never replaces a file already under the new name, also
// when that file appears while the rename runs.

#include <QString>

enum class RenameResult {
  Renamed,
  Exists,     // a file is under the new name
  NotAllowed, // no right to change the folder, or a read-only file system
  Gone,       // nothing is under the old name
  Failed,
};

RenameResult RenameNoReplace(const QString& from, const QString& to);

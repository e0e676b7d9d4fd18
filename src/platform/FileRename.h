#pragma once
// The two renames of a take: a file moved off the name its writers write to
// a name only the taking importer uses, in one step that moves exactly what
// lies under the name; then from there to its renamed name without ever
// replacing a file already there.

#include <QString>

enum class RenameResult {
  Renamed,
  Exists,     // a file is under the new name
  NotAllowed, // no right to change the folder, or a read-only file system
  Gone,       // nothing is under the old name
  Failed,
};

struct RenameOutcome {
  RenameResult result = RenameResult::Failed;
  int error = 0; // the errno of a failure
};

// rename(2) to a name in the same folder that nobody else uses.
RenameOutcome RenameToPrivateName(const QString& from, const QString& privateName);
// The file under a private name to its new name, never replacing a file
// there: a rename that refuses a taken name; where the file system knows no
// such rename, a second link (refused on a taken name) and the private
// name's unlink; where it has no links either, a plain rename when nothing
// is under the new name (the caller's claim keeps other importers off it).
// A private name that is already a second link of the file under the new
// name (a run that ended between the two) only goes; one gone meanwhile
// (another importer finishing the take moved the file) is Gone, also where
// links are refused.
RenameOutcome RenameNoReplace(const QString& privateName, const QString& to);

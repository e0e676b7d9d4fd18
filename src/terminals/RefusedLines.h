#pragma once
// The refusals of a booking file's lines that were not stored, kept in
// importedrefusal: each is said once, whichever importer reads the refused
// file again, and the file that follows one (the lines it names, only
// those, written into the booking file) is stored whole, also where it
// begins as a take of the name does (a booking swiped twice); the refused
// file then counts as stored, so it is not refused again.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The row of a refused file as it was when refused: the part stored from
// it (-1 and empty before its first store).
struct CRefusedRow {
  QString key;
  qint64 size = -1;
  QString checksum;
};

// Records that lines (the whole lines of row's file) were refused, naming
// those numbered (from 1) named; false where that was recorded before for
// the row as it is and these lines (it was said). True where it does not
// read: a refusal is rather said again than not at all.
bool RecordRefusal(const QString& nameKey, const CRefusedRow& row, const QByteArray& lines,
                   const QList<qsizetype>& named);

// A refusal of the name that a file follows, its row still as refused,
// with the lines it refused (their checksum and line sums).
struct CFollowedRefusal {
  CRefusedRow row;
  QString refused;
  QString lineSums;
};

// The refusal whose named lines are lines (line ends aside), where there
// is one; false when it does not read.
bool FindFollowedRefusal(const QString& nameKey, const QByteArray& lines, std::optional<CFollowedRefusal>& followed);

// Inside the store of the file that follows it: the refused row, locked,
// gets the refused lines as its stored part (where it is not ownKey, the
// file's own row, which the store writes), and the refusal goes. False
// where the refusal or its row changed since, or it does not write.
bool FollowRefusal(const CFollowedRefusal& followed, const QString& ownKey);

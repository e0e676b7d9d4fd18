#pragma once
// The lines stored from a booking file, as a row of importedtake keeps them:
// a short checksum of each stored line's text (its line end left out, so a
// file saved again with other line ends holds the same lines). They tell
// whether a file goes on with what was stored, and which of its lines were
// not stored where it does not.

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

struct CBookingFileName;

// The hex digits of a line's checksum, and how many of a take's first
// lines importedtake keeps the checksums of apart, indexed (`FirstLines`):
// a new file finds the takes that begin as it does by them.
constexpr qsizetype kLineSumLength = 8;
constexpr qsizetype kFirstLines = 16;

// The lines of bytes, each with its line end; the last one without, where it has none.
QList<QByteArray> LinesOf(const QByteArray& bytes);

// The value of the column LineSums for a stored part lines: its size and
// the checksum of each line's text.
QString LineSumsOf(const QByteArray& lines);

// The checksums of the stored lines that a value of LineSums keeps for a
// stored part of size bytes; none where it describes another part (a row an
// older release stored into since) or none at all.
std::optional<QList<QByteArray>> StoredSums(const QString& lineSums, qint64 size);

// The checksums a line of a file may be stored under: of its text, and of
// its text with a line end (LF, CRLF), as the last release summed each line
// as it stood. Made once per file, for all the comparisons of its lines.
using CLineSums = std::array<QByteArray, 3>;
QList<CLineSums> SumsOfLines(const QList<QByteArray>& lines);

// How a file's lines (their sums) compare with stored lines.
struct CStoredLines {
  qsizetype same = 0;        // its first lines that are the stored ones, in their order
  // The numbers (from 1) of its lines that are none of the stored ones: a
  // stored line stands for one line of its text, the first not yet matched
  // (a booking a file holds twice, a double swipe, was stored twice).
  QList<qsizetype> unstored;
};
CStoredLines CompareLines(const QList<CLineSums>& lines, const QList<QByteArray>& sums);

// Whether the first count lines hold a booking: a start the delivering
// system writes into every file (its init block) is no stored booking.
bool HoldsABooking(const QList<QByteArray>& lines, qsizetype count);

// How many lines the first size bytes of lines are where they hold one
// booking, once or repeated (a card swiped again within its minute, which
// a take may have parted from the swipe it stored); 0 otherwise, also
// where one of the lines numbered (from 1) unstored books it again: that
// one is named as not stored already.
qsizetype RepeatedBookingLines(const QList<QByteArray>& lines, qint64 size, const QList<qsizetype>& unstored = {});

// The bytes of the first count lines.
qint64 SizeOfLines(const QList<QByteArray>& lines, qsizetype count);

// The numbers of a file's first count lines, 1 to count.
QList<qsizetype> FirstLineNumbers(qsizetype count);

// Line numbers as a journal line names them: "2, 6 und 7", "4 bis 9".
QString LineNumbers(const QList<qsizetype>& numbers);

// Whether a new file's lines (its whole lines, the other takes of the name
// than ownKey) are a start of the lines a take of the name stored, or all
// of them: nothing of it is new. Nothing when the rows do not read. The
// takes are found by the index of their first lines where importedtake
// has it (byFirstLines), else among all the name's takes.
std::optional<bool> HoldsOnlyStoredLines(const CBookingFileName& name, const QString& ownKey,
                                         const QList<QByteArray>& lines, const QList<CLineSums>& sums,
                                         bool byFirstLines);

// What a new file that goes on with no take of its name holds of the lines
// of the takes that begin as it does (the latest few).
struct CTakenLines {
  bool holdsOnlyStored = false; // every line of it was stored
  qsizetype shared = 0;         // its first lines that one of those takes begins with
  // Where it starts with stored lines that hold a booking and then goes on
  // otherwise: the numbers of its lines none of those takes stored.
  QList<qsizetype> unstored;
};
// Nothing when the rows do not read; byFirstLines as above.
std::optional<CTakenLines> DepartureFromTakes(const CBookingFileName& name, const QString& ownKey,
                                              const QList<QByteArray>& lines, const QList<CLineSums>& sums,
                                              bool byFirstLines);

#pragma once
// The job text of a job booking: a text of 110 blanks into which the pieces
// of the booking's job part are placed at fixed columns. Every driver that
// stores job bookings builds it from its own placement list over the same
// job layout.

#include <QString>
#include <QStringList>
#include <array>
#include <climits>
#include <vector>

// In place: skip the leading blanks (zeros), cut at the first '_'.
QString& TrimLeadingBlanks(QString& text);
QString& TrimLeadingZeros(QString& text);

// The layout of the job part of one function code: piece widths and, per
// piece, whether its leading zeros go as well.
struct CJobLayout {
  std::array<int, 11> widths{};
  std::array<bool, 11> stripZeros{};
};

// Where the fields of the job string begin, and the widths of the fields
// from there on.
struct CJobFields {
  int JobFieldStart = 36;
  std::array<int, 5> JobFieldWidth{7, 7, 7, 7, 7};
  // JobFieldStart plus the widths of the fields before the given one.
  int Column(int field) const;
};

struct JobPiece {
  static constexpr int kRest = -1;
  int width = 0;        // characters cut from the job part, or kRest
  int column = 0;       // first column in the job string
  bool stripZeros = false;
  bool zeroWhenEmptied = false; // empty after trimming though not blank: "0"
  bool advance = true;          // false: the next piece is cut from the same place
  int maxLength = INT_MAX;      // characters placed at most
  bool placed = true;           // false: only cut (a counter the caller reads)
};

struct JobText {
  QString jobStr;     // 110 characters
  QStringList pieces; // every piece after trimming, in list order
};

constexpr int kJobStrLength = 110;

// Places the pieces one after the other; each is copied over what lies at
// its column (no blanks added, nothing beyond the 110th column).
JobText BuildJobText(const QString& jobPart, const std::vector<JobPiece>& pieces);

using JobPlacement = std::vector<JobPiece> (*)(const CJobLayout& layout, const CJobFields& fields);

// Booking intake of the native terminals: seven pieces with the layout's
// zero flags, the last the rest of the job part cut to its width.
std::vector<JobPiece> IntakeJobPieces(const CJobLayout& layout, const CJobFields& fields);
// Timeboy job data: pieces 1 to 3 over one another at column 9, the ninth
// cut from the place of the eighth, then the two counters.
std::vector<JobPiece> TimeboyJobPieces(const CJobLayout& layout, const CJobFields& fields);
// BBS and STX job bookings: widths 0, 1 and 4 to 7, the rest cut to width 8.
std::vector<JobPiece> BbsJobPieces(const CJobLayout& layout, const CJobFields& fields);

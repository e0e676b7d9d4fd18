/*
 * Cuts a booking's job part into pieces and lays them over a line of blanks. The three list
 * functions turn a layout and the field columns into a placement list. BuildJobText walks such a
 * list with one running position, trims each piece and writes it at its column, so the list's
 * order decides both where a piece is cut and which one wins where two overlap.
 */
#include "terminals/JobText.h"

#include <algorithm>

namespace {
// Skips before it cuts: with '0', "007_12" becomes "7", and a text that starts with '_' becomes
// empty.
QString& SkipAndCut(QString& text, QChar skipped)
{
  qsizetype first = 0;
  while (first < text.size() && text[first] == skipped)
    ++first;
  text.remove(0, first);
  const qsizetype underscore = text.indexOf(QLatin1Char('_'));
  if (underscore >= 0)
    text.truncate(underscore);
  return text;
}

bool IsBlank(const QString& text) { return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; }); }

// Replaces as many characters as it inserts, which keeps the length: five characters at column 108
// of 110 place two, and a column outside places none.
void Place(QString& jobStr, const QString& piece, int column)
{
  if (column < 0 || column >= jobStr.size())
    return;
  const qsizetype count = std::min<qsizetype>(piece.size(), jobStr.size() - column);
  jobStr.replace(column, count, piece.left(count));
}
} // namespace

QString& TrimLeadingBlanks(QString& text) { return SkipAndCut(text, QLatin1Char(' ')); }

QString& TrimLeadingZeros(QString& text) { return SkipAndCut(text, QLatin1Char('0')); }

// With the default widths Column(2) is 36 + 7 + 7 = 50; a field past the last width gives 71, the
// end of them all.
int CJobFields::Column(int field) const
{
  int column = JobFieldStart;
  for (int i = 0; i < field && i < static_cast<int>(JobFieldWidth.size()); ++i)
    column += JobFieldWidth[i];
  return column;
}

JobText BuildJobText(const QString& jobPart, const std::vector<JobPiece>& pieces)
{
  JobText result{QString(kJobStrLength, QLatin1Char(' ')), {}};
  qsizetype position = 0;
  for (const JobPiece& spec : pieces) {
    const qsizetype width = spec.width == JobPiece::kRest ? jobPart.size() : std::max(0, spec.width);
    const QString raw = jobPart.mid(position, width);
    if (spec.advance)
      position = std::min(jobPart.size(), position + width);
    QString piece = raw;
    // Blanks go first so that zeros behind them are found: "  007" becomes "7".
    TrimLeadingBlanks(piece);
    if (spec.stripZeros)
      TrimLeadingZeros(piece);
    // "000" stripped to nothing gives "0"; a blank or missing piece stays empty and leaves its
    // column as it was.
    if (spec.zeroWhenEmptied && piece.isEmpty() && !IsBlank(raw))
      piece = QStringLiteral("0");
    piece.truncate(std::max(0, spec.maxLength));
    if (spec.placed)
      Place(result.jobStr, piece, spec.column);
    result.pieces.append(piece);
  }
  return result;
}

std::vector<JobPiece> IntakeJobPieces(const CJobLayout& layout, const CJobFields& fields)
{
  const auto& w = layout.widths;
  const auto& z = layout.stripZeros;
  return {
    {.width = w[0], .column = 0, .stripZeros = z[0]},
    {.width = w[1], .column = 9, .stripZeros = z[1]},
    {.width = w[2], .column = fields.JobFieldStart, .stripZeros = z[2], .zeroWhenEmptied = true},
    {.width = w[3], .column = fields.Column(1), .stripZeros = z[3]},
    {.width = w[4], .column = fields.Column(2), .stripZeros = z[4]},
    {.width = w[5], .column = fields.Column(3), .stripZeros = z[5]},
    {.width = JobPiece::kRest, .column = fields.Column(4), .stripZeros = z[6], .maxLength = std::max(0, w[6])},
  };
}

std::vector<JobPiece> TimeboyJobPieces(const CJobLayout& layout, const CJobFields& fields)
{
  const auto& w = layout.widths;
  // Where pieces share column 9, a shorter one leaves the tail of the longer: "XY" over "ABCD"
  // gives "XYCD".
  return {
    {.width = w[0], .column = 0},
    {.width = w[1], .column = 9},
    {.width = w[2], .column = 9},
    {.width = w[3], .column = 9},
    {.width = w[4], .column = fields.JobFieldStart, .zeroWhenEmptied = true},
    {.width = w[5], .column = fields.Column(1)},
    {.width = w[6], .column = fields.Column(2)},
    {.width = w[7], .column = fields.Column(3)},
    {.width = w[7], .column = fields.Column(4), .advance = false, .maxLength = std::max(0, w[8])},
    {.width = w[9], .placed = false},
    {.width = w[10], .placed = false},
  };
}

std::vector<JobPiece> BbsJobPieces(const CJobLayout& layout, const CJobFields& fields)
{
  const auto& w = layout.widths;
  // Widths 2 and 3 are not skipped over in the job part: the piece of width 4 starts right behind
  // that of width 1.
  return {
    {.width = w[0], .column = 0},
    {.width = w[1], .column = 9},
    {.width = w[4], .column = fields.JobFieldStart, .zeroWhenEmptied = true},
    {.width = w[5], .column = fields.Column(1)},
    {.width = w[6], .column = fields.Column(2)},
    {.width = w[7], .column = fields.Column(3)},
    {.width = JobPiece::kRest, .column = fields.Column(4), .maxLength = std::max(0, w[8])},
  };
}

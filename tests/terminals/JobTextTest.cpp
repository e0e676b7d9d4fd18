/*
 * Checks how a job text is cut into pieces and laid out in a job string of fixed length. A
 * placement function turns a layout (widths and zero flags) and the job fields (start column and
 * widths) into a list of pieces; BuildJobText then cuts the text by that list and returns both the
 * string and the pieces. Table cases compare the string with hand-written columns, while the
 * closing test feeds random input and checks general rules instead of fixed results.
 */
#include "terminals/JobText.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <utility>

namespace {
using Placements = std::vector<std::pair<int, QString>>;

// 110 blanks with the texts at their columns.
QString Expected(const Placements& placements)
{
  QString text(kJobStrLength, QLatin1Char(' '));
  // Each piece overwrites as many characters as it has, so the length stays the same as long as
  // the piece ends within the string; one that ran past the end would lengthen it.
  for (const auto& [column, piece] : placements)
    text.replace(column, piece.size(), piece);
  return text;
}

// Widths left out of the list are 0, and without the second argument no piece loses its zeros.
CJobLayout Layout(std::array<int, 11> widths, std::array<bool, 11> zeros = {})
{
  return {widths, zeros};
}

struct JobCase {
  const char* name;
  CJobLayout layout;
  QString jobPart;
  Placements expected;
};

// Uses the default job fields, whose five columns are 36, 43, 50, 57 and 64. A failing case prints
// its name and the later ones still run.
void RunCases(const std::vector<JobCase>& cases, JobPlacement placement)
{
  const CJobFields fields;
  for (const JobCase& c : cases)
    EXPECT_EQ(BuildJobText(c.jobPart, placement(c.layout, fields)).jobStr, Expected(c.expected)) << c.name;
}
} // namespace

TEST(JobTextTest, TrimmingSkipsTheLeadingCharacterAndCutsAtTheFirstUnderscore)
{
  const struct {
    const char* text;
    const char* blanks;
    const char* zeros;
  } cases[] = {
    {"  12 3", "12 3", "  12 3"}, {"0012", "0012", "12"}, {"00", "00", ""},    {"___", "", ""},
    {" 0_1", "0", " 0"},          {"00_7", "00", ""},     {"", "", ""},        {"ab_c_d", "ab", "ab"},
  };
  // Both functions change their argument, hence two copies. A blank in front stops the zero
  // trimming: " 0_1" only loses its tail and gives " 0".
  for (const auto& c : cases) {
    QString blanks = c.text;
    QString zeros = c.text;
    EXPECT_EQ(TrimLeadingBlanks(blanks), c.blanks) << c.text;
    EXPECT_EQ(TrimLeadingZeros(zeros), c.zeros) << c.text;
  }
}

TEST(JobTextTest, IntakePlacesSevenPiecesAtTheFieldColumns)
{
  const auto plain = Layout({3, 4, 2, 2, 2, 2, 5});
  const auto zeros = Layout({3, 4, 2, 2, 2, 2, 5}, {true, false, true, true, false, false, true});
  // The third piece is special: if trimming empties "00" or "__", a single "0" is placed, but two
  // blanks leave column 36 blank.
  RunCases(
    {
      {"each piece at its column", plain, "ABCDEFGHIJKLMNOPQRST",
       {{0, "ABC"}, {9, "DEFG"}, {36, "HI"}, {43, "JK"}, {50, "LM"}, {57, "NO"}, {64, "PQRST"}}},
      {"leading blanks and the underscore tail go", plain, " A_ D  FG HIJK L_NO  PQR",
       {{0, "A"}, {9, "D"}, {36, "FG"}, {43, "H"}, {50, "IJ"}, {57, "K"}, {64, "L"}}},
      {"the rest is cut to its width", plain, "AAABBBBCCDDEEFFrest-of-the-text",
       {{0, "AAA"}, {9, "BBBB"}, {36, "CC"}, {43, "DD"}, {50, "EE"}, {57, "FF"}, {64, "rest-"}}},
      {"zeros go where the layout says", zeros, "007" "0008" "05" "09" "01" "02" "00042",
       {{0, "7"}, {9, "0008"}, {36, "5"}, {43, "9"}, {50, "01"}, {57, "02"}, {64, "42"}}},
      {"a third piece of zeros becomes 0", zeros, "AAABBBB00CC", {{0, "AAA"}, {9, "BBBB"}, {36, "0"}, {43, "CC"}}},
      {"a third piece of underscores becomes 0", plain, "AAABBBB__CC",
       {{0, "AAA"}, {9, "BBBB"}, {36, "0"}, {43, "CC"}}},
      {"a blank third piece stays blank", zeros, "AAABBBB  CC", {{0, "AAA"}, {9, "BBBB"}, {43, "CC"}}},
      {"a short text fills the first pieces only", plain, "AAAB", {{0, "AAA"}, {9, "B"}}},
      {"an empty text leaves the blanks", plain, "", {}},
    },
    IntakeJobPieces);
}

TEST(JobTextTest, TimeboyOverwritesColumnNineAndReadsTheCountersAfterTheLastPlacedPiece)
{
  const auto layout = Layout({2, 4, 2, 1, 2, 1, 1, 3, 2, 2, 3});
  const CJobFields fields;
  const auto pieces = TimeboyJobPieces(layout, fields);
  const JobText text = BuildJobText("T1WXYZuvq_4ABCDEF1299x", pieces);
  // WXYZ, uv and q all go to column 9 in turn, giving WXYZ, then uvYZ, then qvYZ. The piece "_4"
  // is empty after the underscore cut and becomes "0".
  EXPECT_EQ(text.jobStr, Expected({{0, "T1"}, {9, "qvYZ"}, {36, "0"}, {43, "A"}, {50, "B"}, {57, "CDE"}, {64, "F1"}}));
  ASSERT_EQ(text.pieces.size(), 11);
  // The first counter starts at the same character as the text in column 64, so both read "F1";
  // the second takes the next three characters, and the final x is left over.
  EXPECT_EQ(text.pieces[9], "F1");
  EXPECT_EQ(text.pieces[10], "299");
  RunCases({{"a blank piece at JobFieldStart stays blank", layout, "T1WXYZuvq  ABC",
             {{0, "T1"}, {9, "qvYZ"}, {43, "A"}, {50, "B"}, {57, "C"}}}},
           TimeboyJobPieces);
}

TEST(JobTextTest, BbsTakesWidthsZeroOneAndFourToEightAndCapsTheRest)
{
  // The 99s would swallow the whole text if they were used. In the second case the blanks must go
  // before the cut to 4, or "  restmore" would give "re" instead of "rest".
  const auto layout = Layout({3, 2, 99, 99, 2, 1, 1, 1, 4});
  RunCases(
    {
      {"widths two and three are not used", layout, "AB CD00EFGrest",
       {{0, "AB"}, {9, "CD"}, {36, "00"}, {43, "E"}, {50, "F"}, {57, "G"}, {64, "rest"}}},
      {"the rest loses its blanks before the cap", layout, "AAACC__EFG  restmore",
       {{0, "AAA"}, {9, "CC"}, {36, "0"}, {43, "E"}, {50, "F"}, {57, "G"}, {64, "rest"}}},
    },
    BbsJobPieces);
}

TEST(JobTextTest, FieldColumnsFollowJobFieldStartAndWidths)
{
  CJobFields fields;
  fields.JobFieldStart = 40;
  fields.JobFieldWidth = {5, 6, 7, 8, 9};
  const JobText text = BuildJobText("abcdefghi", BbsJobPieces(Layout({1, 1, 0, 0, 1, 1, 1, 1, 9}), fields));
  // Each column is the one before plus its width: 40, 40+5=45, 45+6=51, 51+7=58, 58+8=66. The
  // first two pieces stay at 0 and 9 whatever the fields say.
  EXPECT_EQ(text.jobStr, Expected({{0, "a"}, {9, "b"}, {40, "c"}, {45, "d"}, {51, "e"}, {58, "f"}, {66, "ghi"}}));
}

TEST(JobTextTest, RandomTextsAndWidthsStayInsideTheJobString)
{
  // The fixed seed repeats the same rounds on each run, so a failure can be reproduced.
  QRandomGenerator random(4711);
  const QString alphabet = QStringLiteral(" 0_19aZ\xe4\xdf#");
  const JobPlacement placements[] = {IntakeJobPieces, TimeboyJobPieces, BbsJobPieces};
  for (int round = 0; round < 3000; ++round) {
    QString jobPart;
    for (int i = random.bounded(130); i > 0; --i)
      jobPart += alphabet[random.bounded(alphabet.size())];
    CJobLayout layout;
    for (int i = 0; i < 11; ++i) {
      // Negative widths and widths beyond the text are meant to occur, as are the field columns
      // outside the string below.
      layout.widths[i] = random.bounded(-5, 130);
      layout.stripZeros[i] = random.bounded(2) == 1;
    }
    CJobFields fields;
    fields.JobFieldStart = random.bounded(-20, 200);
    for (int& width : fields.JobFieldWidth)
      width = random.bounded(-20, 60);
    const auto pieces = placements[round % 3](layout, fields);
    const JobText text = BuildJobText(jobPart, pieces);
    ASSERT_EQ(text.jobStr.size(), kJobStrLength) << jobPart.toStdString();
    ASSERT_EQ(text.pieces.size(), static_cast<qsizetype>(pieces.size()));
    for (size_t i = 0; i < pieces.size(); ++i) {
      const QString& piece = text.pieces[static_cast<qsizetype>(i)];
      EXPECT_FALSE(piece.contains(QLatin1Char('_')));
      // Zeros go after the blanks, so a blank may follow them.
      if (!pieces[i].stripZeros) {
        EXPECT_FALSE(piece.startsWith(QLatin1Char(' ')));
      }
    }
    // The last placed piece lies at its column, as far as the text reaches.
    for (auto i = static_cast<qsizetype>(pieces.size()) - 1; i >= 0; --i) {
      if (!pieces[i].placed)
        continue;
      const int column = pieces[i].column;
      if (column >= 0 && column < kJobStrLength) {
        // Only the last placed piece is compared, since a later one may overwrite an earlier one.
        // A piece of 9 characters at column 105 is compared by its first 5, because the string
        // ends at 110.
        EXPECT_EQ(text.jobStr.mid(column, text.pieces[i].size()), text.pieces[i].left(kJobStrLength - column));
      }
      break;
    }
  }
}

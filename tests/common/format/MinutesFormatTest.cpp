/*
 * Checks the texts that minute counts are turned into: signed hours, times in edits, report
 * columns and account values, as hours and minutes or as decimal hours. Several tests hand a table
 * of cases to ExpectMaskCases, which sets g_nDecimalHours for one case, calls the formatter it was
 * given and compares the text. Formatters with other parameters are wrapped in lambdas so that one
 * shape of table serves them. The switch is process-wide, so it is set through a scope object that
 * leaves it at 0, the value the remaining checks rely on.
 */
#include "common/format/MinutesFormat.h"
#include "common/format/MinutesParse.h"

namespace {
// Sets the process-wide decimal-hours switch for one case and puts it back.
class DecimalHoursScope {
public:
  explicit DecimalHoursScope(int value) { g_nDecimalHours = value; }
  // Writes 0, not the value found at construction, so the end of an inner scope would also end the
  // setting of an outer one.
  ~DecimalHoursScope() { g_nDecimalHours = 0; }
};

struct MaskCase {
  int minutes;
  const char* mask;
  int decimalHours;
  const char* expected;
};

template <class Format>
void ExpectMaskCases(const std::vector<MaskCase>& cases, Format format)
{
  for (const auto& c : cases) {
    // Built inside the loop, so the switch is back at 0 before the next case starts.
    DecimalHoursScope decimal(c.decimalHours);
    EXPECT_EQ(format(c.minutes, QString::fromUtf8(c.mask)), c.expected)
      << c.minutes << " mask [" << c.mask << "] decimal " << c.decimalHours;
  }
}
} // namespace

TEST(MinutesFormat, SignedMinutesSignFirst)
{
  EXPECT_EQ(FormatSignedMinutes(0), "+  0:00");
  EXPECT_EQ(FormatSignedMinutes(125), "+  2:05");
  EXPECT_EQ(FormatSignedMinutes(330), "+  5:30");
  EXPECT_EQ(FormatSignedMinutes(-90), "-  1:30");
  EXPECT_EQ(FormatSignedMinutes(-30), "-  0:30");
  // 4327 is 72 * 60 + 7; the hours are filled with blanks to three places behind the sign.
  EXPECT_EQ(FormatSignedMinutes(-4327), "- 72:07");
  // 1000 hours need four digits, and the field grows instead of cutting them.
  EXPECT_EQ(FormatSignedMinutes(60000), "+1000:00");
  {
    DecimalHoursScope decimal(1);
    EXPECT_EQ(FormatSignedMinutes(-90), "-  1:30"); // only the Ex form follows the switch
    EXPECT_EQ(FormatSignedMinutesEx(-90), "-  1,50");
    EXPECT_EQ(FormatSignedMinutesEx(61), "+  1,01"); // hundredths are cut
  }
  DecimalHoursScope other(2); // any value but 1 means hours and minutes
  EXPECT_EQ(FormatSignedMinutesEx(-90), "-  1:30");
}

TEST(MinutesFormat, SignedMinutesReadBack)
{
  // 59999 is 999:59 and -60000 is -1000:00, so both widths of the hours are read back.
  for (int minutes : {0, 1, -1, -90, 330, -4327, 59999, -60000}) {
    const QString text = FormatSignedMinutes(minutes);
    EXPECT_EQ(ParseSignedMinutes(text), minutes) << text.toStdString();
  }
}

TEST(MinutesFormat, TimeEditPlainForms)
{
  EXPECT_EQ(FormatTimeMinutes(510, true), "08:30");
  EXPECT_EQ(FormatTimeMinutes(510, false), " 8:30");
  EXPECT_EQ(FormatTimeMinutes(-90, true), "-01:30");
  EXPECT_EQ(FormatTimeMinutes(-90, false), "- 1:30");
  EXPECT_EQ(FormatTimeMinutes(1439, false), "23:59");
  EXPECT_EQ(FormatTimeMinutes(6000, true), "100:00");
  // The third argument asks for decimal hours: 510 minutes are 8.5 hours.
  EXPECT_EQ(FormatTimeMinutes(510, true, true), "08,50");
  EXPECT_EQ(FormatTimeMinutes(61, false, true), " 1,01");
  DecimalHoursScope decimal(1); // the edit's own decimal mode decides, not the switch
  EXPECT_EQ(FormatTimeMinutes(510, true), "08:30");
}

TEST(MinutesFormat, AccountValuesRounded)
{
  // The lambda drops the mask, which this formatter does not take. One minute is 1.67 hundredths,
  // so 61 gives 1,02 here where FormatSignedMinutesEx gives 1,01.
  ExpectMaskCases(
    {
      {61, "", 1, " 1,02"},
      {64, "", 1, " 1,07"}, // 6.67 hundredths round up
      {59, "", 1, " 0,98"},
      {-61, "", 1, "- 1,02"},
      {-600, "", 0, "-10:00"},
      {5, "", 0, " 0:05"},
      {6000, "", 0, "100:00"},
    },
    [](int minutes, const QString&) { return FormatAccountMinutesRounded(minutes); });
}

TEST(MinutesFormat, ReportColumnMasks)
{
  // A quoted prefix is a condition on the signed minutes: with ">60" the value 60 gives an empty
  // text and 61 is shown, and -90 passes ">-100". MIN writes the plain minutes in five places. An
  // empty or blank mask falls back to the form of FormatSignedMinutesEx.
  ExpectMaskCases(
    {
      {125, "HH:MM", 0, "+ 2:05"},
      {-125, "HH:MM", 0, "- 2:05"},
      {0, "HH:MM", 0, "+ 0:00"},
      {6000, "HH:MM", 0, "+10:00"}, // hours cut to the run
      {125, "HHH:M", 0, "+  2:05"}, // M takes two mask places
      {125, "HH:MM()", 0, "+ 2:05"},
      {125, "hh:MM", 0, "hh:05"},   // only upper-case H is a field
      {90, "HH,MM", 1, "+ 1,50"},
      {125, "MIN", 0, "  125"},
      {-125, "Std. min", 0, "Std.  -125"},
      {45, "\">60\"HH:MM", 0, ""},
      {60, "\">60\"HH:MM", 0, ""},
      {61, "\">60\"HH:MM", 0, "+ 1:01"},
      {125, "\">60\"[MIN]", 0, "[  125]"},
      {-90, "\">-100\"HH:MM", 0, "- 1:30"},
      {125, "", 0, "+  2:05"},
      {-90, "   ", 1, "-  1,50"},
    },
    FormatMinutesByMask);
}

TEST(MinutesFormat, TimeEditMasks)
{
  // Unlike the report columns, a positive time gets no plus sign, and the minus takes one of the
  // places of the hours.
  ExpectMaskCases(
    {
      {125, "HHH:MM", 0, "  2:05"},
      {-30, "HH:MM", 0, " 0:30"}, // the hours are 0, so no sign
      {-90, "HH:MM", 0, "-1:30"},
      {6000, "H:MM", 0, "100:00"}, // never cut
      {125, "hh.mm", 0, " 2.05"},
      {125, "H:M", 0, "2:M"},      // a single M is copied
      {125, "MIN", 0, "  125"},
      {125, "  ", 0, " 2:05"},
    },
    [](int minutes, const QString& mask) { return FormatTimeByMask(minutes, mask); });
  // Five minutes are 8.33 hundredths of an hour, cut to 08.
  EXPECT_EQ(FormatTimeByMask(125, "", true), " 2,08");
  EXPECT_EQ(FormatTimeByMask(125, "HH:MM", true), " 2:05"); // minutes never as hundredths
}

TEST(MinutesFormat, ExtendedEditMasksAndText)
{
  // A single M is a whole minutes field here, while FormatTimeByMask copies it as a letter.
  ExpectMaskCases(
    {
      {90, "H:M", 0, " 1:30"},
      {-90, "H:M", 0, "-1:30"},
      {90, "HH", 0, " 1 1"}, // one field per letter
      {90, "", 0, " 1:30"},
    },
    FormatExtendedByMask);
  EXPECT_EQ(ExtendedTimeText(90), "  1:30");
  EXPECT_EQ(ExtendedTimeText(-90), "- 1:30");
  EXPECT_EQ(ExtendedTimeText(9909), "- 1:30"); // the stored form of -90
  EXPECT_EQ(ExtendedTimeText(2879), " 47:59");
  EXPECT_EQ(ExtendedTimeText(5000), " 83:20");
}

TEST(MinutesFormat, StoredFormOfNegativeTimes)
{
  // A negative time is stored as its minutes plus 9999, so -30 becomes 9969. Reading back splits
  // at 5000: that value is still positive, and 5001 gives 5001 - 9999 = -4998.
  EXPECT_EQ(ToStoredMinutes(-30), 9969);
  EXPECT_EQ(ToStoredMinutes(0), 0);
  EXPECT_EQ(ToStoredMinutes(1439), 1439);
  EXPECT_EQ(FromStoredMinutes(9969), -30);
  EXPECT_EQ(FromStoredMinutes(5000), 5000);
  EXPECT_EQ(FromStoredMinutes(5001), -4998);
}

TEST(MinutesFormat, AccountEditMasks)
{
  const auto format = [](int zeroMode) {
    // Captures zeroMode by value, because the returned lambda outlives the call that made it.
    return [zeroMode](int minutes, const QString& mask) {
      return FormatAccountByMaskEx(minutes, mask, zeroMode);
    };
  };
  // A leading sign place yields "0" for a positive time and the minus for a negative one; with "+"
  // the plus comes before that "0". A time below one hour loses its minus under "##:##".
  ExpectMaskCases(
    {
      {125, "##:##", 0, " 2:05"},
      {-125, "##:##", 0, "-2:05"},
      {-30, "##:##", 0, " 0:30"},
      {125, "####", 0, " 205"},   // HHMM: the next-to-last place starts the minutes
      {125, "##", 0, "05"},
      {125, "-HH:MM", 0, "002:05"},
      {-125, "-HH:MM", 0, "-02:05"},
      {125, "+HH:MM", 0, "+002:05"},
      {-125, "+HH:MM", 0, "-02:05"},
      {125, "HH:MM+", 0, " 2:05+"}, // a last sign place gets no "0"
      {125, "HH_MM", 0, " 2 05"},
      {125, "HH:M", 0, " 2:M"},
      {90, "##,##", 1, " 1,50"},
      {125, "MIN", 0, "  125"},
      {125, "\">200\"##:##", 0, ""},
      {250, "\">200\"##:##", 0, " 4:10"},
      {61, "", 1, " 1,02"},
    },
    format(0));
  // Zero mode 1 fills the hours with "0" instead of a blank, and -125 comes out without its sign.
  ExpectMaskCases(
    {
      {125, "####", 0, "0205"},
      {-125, "HH:MM", 0, "02:05"},
    },
    format(1));
}

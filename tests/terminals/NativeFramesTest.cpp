// The frames of the native protocol, byte for byte, and the step machine fed
// with every kind of reply, without a terminal.

#include "TermFakes.h"

#include "terminals/TermBase.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
// A line that keeps what is written and never answers.
class WrittenLine : public ITermTransport {
public:
  // Keeps a reference, not a copy: the byte array has to outlive each write to this line.
  explicit WrittenLine(QByteArray& written) : m_written(written) {}
  bool Write(const QByteArray& bytes) override
  {
    m_written += bytes;
    return true;
  }
  // An empty result at once, so nothing in these tests waits.
  QByteArray Read(int) override { return {}; }
  void SetTimeouts(const CPortTimeouts& timeouts) override { m_timeouts = timeouts; }
  CPortTimeouts Timeouts() const override { return m_timeouts; }

private:
  QByteArray& m_written;
  CPortTimeouts m_timeouts;
};

// Stands in for a connected terminal: what the base sends collects in written, and Answer feeds
// replies straight into ProcessReply. The return value is the next step of the machine. Writes are
// appended, so tests clear written before they compare.
class FrameProbe : public CTermBase {
public:
  FrameProbe() { Port = std::make_unique<WrittenLine>(written); }
  // ProcessReply of a reply as Receive would have left it.
  int Answer(const QByteArray& reply, int command, int step = 4)
  {
    // Clears what a longer earlier reply left behind. The buffer keeps its size and the reply
    // overwrites its start, so only BytesRead tells how long the reply was.
    Frame.fill('\0');
    Frame.replace(0, reply.size(), reply);
    BytesRead = static_cast<quint32>(reply.size());
    return ProcessReply(step, command);
  }
  using CTermBase::AckDigit;
  using CTermBase::BlockRecords;
  using CTermBase::TermAddress;
  QByteArray written;
};

// Takes numbers so that NUL and control bytes can stand beside digits without the pitfalls of hex
// escapes and string ends.
QByteArray Bytes(std::initializer_list<int> values)
{
  QByteArray bytes;
  for (int value : values)
    bytes += static_cast<char>(value);
  return bytes;
}

class NativeFramesTest : public ::testing::Test {
protected:
  TestClock clock{QDateTime(QDate(2024, 3, 5), QTime(7, 45, 9))};
  FrameProbe term;
};
} // namespace

TEST_F(NativeFramesTest, PollAndSelectFramesCarryTheTerminalAddress)
{
  // The digits after the two-digit function follow from the address: twice the address less one
  // for a poll, and one more for a select. Address 12 gives 22 and 23. Two digits are the minimum,
  // not the limit: address 51 polls with 100.
  struct Case {
    int address, command;
    QByteArray frame;
  } cases[] = {
    {1, 101, "\x04" "0000\x05\r\n"}, {1, 100, "\x04" "1101\x05\r\n"}, {1, 103, "\x04" "1201\x05\r\n"},
    {1, 104, "\x04" "1701\x05"},     {12, 101, "\x04" "0022\x05\r\n"}, {12, 100, "\x04" "1123\x05\r\n"},
    {51, 101, "\x04" "00100\x05\r\n"},
  };
  for (const Case& c : cases) {
    term.written.clear();
    term.TermAddress = c.address;
    EXPECT_EQ(term.SendCommand(c.command), 1);
    EXPECT_EQ(term.written, c.frame) << c.address << "/" << c.command;
  }
}

TEST_F(NativeFramesTest, TheTimeFrameEndsWithTheXorOfItsBytesAfterStx)
{
  QByteArray frame;
  term.BuildTimeFrame(frame);
  EXPECT_EQ(frame, QByteArray("\x02" "1120240305074509\x03"));
  char bcc = 0;
  for (int i = 1; i < 18; ++i)
    bcc = static_cast<char>(bcc ^ frame.at(i));
  // The length counts STX although the sum leaves it out: 18 covers the indexes 1 to 17, ETX
  // included.
  EXPECT_EQ(term.ComputeBcc(frame, 18), bcc);
  // The two equal digits cancel out and 0x03 remains; with STX included it would be 0x01.
  EXPECT_EQ(term.ComputeBcc(Bytes({0x02, 0x31, 0x31, 0x03}), 4), char(0x31 ^ 0x31 ^ 0x03));
}

TEST_F(NativeFramesTest, DaylightSavingDatesAreTheLastSundaysOfThisYearOrOfTheNextOncePast)
{
  // The switch to next year comes with the end of the month, not with the Sunday itself. On 31
  // March 2029 the start is still 25 March, already past, and from 1 April it is 31 March 2030.
  // Start and end move separately, so from April to October the start belongs to the next year and
  // the end to the current one.
  struct Case {
    QDate today;
    const char *start, *end;
  } cases[] = {
    {{2024, 3, 5}, "0331", "1027"},   {{2024, 3, 31}, "0331", "1027"}, {{2024, 4, 1}, "0330", "1027"},
    {{2024, 10, 31}, "0330", "1027"}, {{2024, 11, 1}, "0330", "1026"}, {{2029, 3, 31}, "0325", "1028"}, {{2029, 4, 1}, "0331", "1028"},
  };
  for (const Case& c : cases) {
    clock.Set(QDateTime(c.today, QTime(12, 0)));
    QString start, end;
    EXPECT_EQ(term.GetDstStartDate(start), c.start) << c.today.toString().toStdString();
    EXPECT_EQ(term.GetDstEndDate(end), c.end) << c.today.toString().toStdString();
  }
  QByteArray frame;
  EXPECT_EQ(term.BuildDstFrame(frame), 130);
  // The clock still stands on the last case, 1 April 2029, hence the start of 2030 beside the end
  // of 2029.
  EXPECT_EQ(frame.left(13), QByteArray("\x02" "1219" "03311028"));
  EXPECT_EQ(frame.mid(13), QByteArray(116, ' ') + "\x03");
}

TEST_F(NativeFramesTest, ClockSelectsAreAnsweredWithTheFrameOnceAndCrLfFollowsAFourByteAck)
{
  term.SendCommand(100);
  term.written.clear();
  EXPECT_EQ(term.Answer(Bytes({0x10, '0'}), 100), 1);
  // 18 bytes of frame and the check byte.
  EXPECT_EQ(term.written.size(), 19);
  EXPECT_EQ(term.written.at(18), term.ComputeBcc(term.written, 18));
  EXPECT_EQ(term.Answer(Bytes({0x10, '1'}), 100), 6); // the frame went out already

  term.SendCommand(103);
  term.written.clear();
  EXPECT_EQ(term.Answer(Bytes({0x10, '0', '\r', '\n'}), 103), 1);
  // The 130 bytes of the frame and CR LF.
  EXPECT_EQ(term.written.size(), 132);
  EXPECT_TRUE(term.written.endsWith("\x03\r\n"));
}

TEST_F(NativeFramesTest, ShortRepliesEndOrRepeatThePollByTheBlockCount)
{
  term.SendCommand(101);
  EXPECT_EQ(term.Answer(Bytes({0x04}), 101), 5);
  // The same EOT now ends the poll with 0 instead of 5, because records have been counted in the
  // block.
  term.BlockRecords = 8;
  EXPECT_EQ(term.Answer(Bytes({0x04}), 101), 0);
  EXPECT_EQ(term.Answer(Bytes({0x04, '\r', '\n'}), 100), 5);
  EXPECT_EQ(term.Answer(QByteArray("abcde"), 101), 5);
  EXPECT_EQ(term.Answer(Bytes({0x10, '0'}), 101), 4); // left unchanged: read on
  EXPECT_EQ(term.Answer(QByteArray(), 101), 8);
  EXPECT_EQ(term.Answer(QByteArray(40, 'x'), 101), 8);
}

TEST_F(NativeFramesTest, ARecordWithoutCrLfOrWithADateThatDoesNotExistIsRefusedFourTimesThenFails)
{
  // The layout the changes below rely on: the date at offset 3, the hour at 11 and CR LF at 83, in
  // 85 bytes.
  const QByteArray good = "B012024030507450911" + QByteArray("0000012345") + "0000" + QByteArray(50, ' ') + "\r\n";
  ASSERT_EQ(good.size(), 85);
  QByteArray noCrLf = good;
  noCrLf.replace(83, 2, "  ");
  QByteArray badDate = good;
  badDate.replace(3, 8, "20240230");
  QByteArray badTime = good;
  badTime.replace(11, 2, "24");
  for (const QByteArray& reply : {noCrLf, badDate, badTime}) {
    // A new poll starts the count of refusals afresh; without it the second bad record would not
    // get its four.
    term.SendCommand(101);
    term.written.clear();
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(term.Answer(reply, 101), 1);
    // Four NAKs, one for each refusal, and nothing else written.
    EXPECT_EQ(term.written, QByteArray(4, 0x15));
    EXPECT_EQ(term.Answer(reply, 101), 8);
  }
}

TEST_F(NativeFramesTest, RandomAndTruncatedRepliesOfEveryLengthAreNeverAcknowledged)
{
  const QByteArray record = "B012024030507450911" + QByteArray("0000012345") + "0000" + QByteArray(50, ' ') + "\r\n";
  // A fixed seed gives the same noise in each run, so a failure can be repeated.
  QRandomGenerator random(34);
  for (int length = 0; length < 256; ++length) {
    QByteArray noise(length, '\0');
    for (char& byte : noise)
      byte = static_cast<char>(random.bounded(256));
    // The cut stops at 84 bytes, one short of a whole record. Even the longest lacks its LF, so an
    // acknowledgement would be wrong for each length.
    for (const QByteArray& reply : {noise, record.left(std::min(length, 84))}) {
      for (int command : {100, 101, 103, 104}) {
        term.SendCommand(command);
        // Drops the bytes of the command itself, so that only the answer to the reply is searched.
        term.written.clear();
        const int step = term.Answer(reply, command);
        EXPECT_TRUE(step == 0 || step == 1 || step == 4 || step == 5 || step == 6 || step == 8) << length;
        if (command == 101 || command == 104) {
          // An acknowledgement starts with DLE, 0x10. It would tell the terminal that its record
          // had arrived.
          EXPECT_FALSE(term.written.contains('\x10')) << length << "/" << command;
        }
      }
    }
  }
  const CBookingFields fields = DecodeBookingRecord(QStringLiteral("B01"));
  EXPECT_EQ(fields.id, "01");
  EXPECT_TRUE(fields.card.isEmpty());
}

TEST_F(NativeFramesTest, MaskRunsBecomeGroupsOfStartHalfAndLength)
{
  // A mask has 32 places in two halves of 16, and a group has five digits: two for the start,
  // counted from 1 within the half, one for the half and two for the length. A run of four at
  // index 16 becomes 01 2 04. The field holds four groups, filled up with zeros; in the last case
  // the fifth run is dropped.
  struct Case {
    QString mask;
    QByteArray field;
  } cases[] = {
    {"", "00000000000000000000"},
    {"@@@.............................", "01103000000000000000"},
    {"....@@..........@@@@...........@", "05102012041620000000"},
    {"................@...............", "01201000000000000000"},
    {".........................@@@@@@@", "10200000000000000000"},
    {"@.@.@.@.@.......................", "01101031010510107101"},
  };
  for (const Case& c : cases) {
    QByteArray field;
    term.EncodeMaskRuns(c.mask, field);
    EXPECT_EQ(field, c.field) << c.mask.toStdString();
  }
}

TEST_F(NativeFramesTest, ControlBytesAreNamedForTheJournal)
{
  // DLE gets a name only together with a digit after it: before the x it stays as it is.
  const QByteArray text = Bytes({0x02, 'A', 0x03, 0x04, 0x05, 0x15, 0x17, 0x10, '1', 0x10, 'x'});
  EXPECT_EQ(term.FormatControlChars(text, int(text.size())),
            QStringLiteral("<STX>A<ETX><EOT><ENQ><NAK><ETB><ACK1>\x10x"));
  // The second argument limits how many bytes are shown, as a receive buffer is longer than its
  // content.
  EXPECT_EQ(term.FormatControlChars(text, 2), QStringLiteral("<STX>A"));
}

/*
 * Checks the journals, the clock and the job strings of CTermBase, comparing the log files byte
 * for byte. Each test starts without a log folder and with a clock that moves only by waits, so
 * time stamps and monthly file names are known beforehand. Text written to the journals is
 * followed on to the linked dialog as well.
 */
#include "TermFakes.h"

#include "platform/Journal.h"
#include "terminals/TermBase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// The using declarations make these members public so that the tests can call them.
class ProbeTerm : public CTermBase {
public:
  using CTermBase::BuildJobStr;
  using CTermBase::CloseJournal;
  using CTermBase::JobLayouts;
  using CTermBase::JournalStamp;
  using CTermBase::JournalWrite;
  using CTermBase::OpenJournal;
  using CTermBase::ReleaseJobLayouts;
};

// A file that cannot be opened gives "<missing>", which keeps it apart from an empty one.
QByteArray ReadLogFile(const QString& name)
{
  QFile file(LogFolder() + QLatin1Char('/') + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class TermJournalTest : public ::testing::Test {
protected:
  void SetUp() override { QDir(LogFolder()).removeRecursively(); }

  // Two seconds before February, so that a short wait changes day and month.
  TestClock clock{QDateTime(QDate(2024, 1, 31), QTime(23, 59, 58))};
  ProbeTerm term;
};
} // namespace

TEST_F(TermJournalTest, WriteLogCreatesTheJournalAndAddsNothingToTheText)
{
  term.WriteLog(QStringLiteral("01.02.24 08:00:00 Start"));
  term.WriteLog(QStringLiteral(" Übertragung\r\n"));
  // The umlaut is written as the single byte DC. The literal is split because the b after it would
  // be read as another hex digit.
  EXPECT_EQ(ReadLogFile("logfile.txt"), QByteArray("01.02.24 08:00:00 Start \xdc" "bertragung\r\n"));
}

TEST_F(TermJournalTest, ALinkedDialogGetsEveryTextOfBothJournals)
{
  RecordingCommLink dialog;
  term.CommDlg = &dialog;
  term.WriteLog(QStringLiteral("eins\r\nzwei\r\n"));
  term.WriteDataLog(QByteArray("0101\xe4\r\n"));
  EXPECT_EQ(dialog.statusTexts, (QStringList{"eins\r\nzwei\r\n", QStringLiteral("0101\u00e4\r\n")}));
}

TEST_F(TermJournalTest, TheDataJournalKeepsRawBytesInTheFileOfTheClocksMonth)
{
  // The length is given because the data holds a zero byte: 2 letters, 3 raw bytes and the line
  // end make 7.
  const QByteArray first("A1\x00\xff\x80\r\n", 7);
  const QByteArray second("\r\rB2\n\x7f");
  term.WriteDataLog(first);
  clock.Wait(2000); // into February
  term.WriteDataLog(second);
  term.WriteDataLog(first);
  EXPECT_EQ(ReadLogFile("db202401.txt"), first);
  EXPECT_EQ(ReadLogFile("db202402.txt"), second + first);
}

TEST_F(TermJournalTest, TheProtocolJournalIsWrittenOnlyWhileOpen)
{
  term.JournalWrite(QStringLiteral("before\n"));
  ASSERT_TRUE(term.OpenJournal());
  term.JournalWrite(term.JournalStamp() + QStringLiteral("Timeout.\n"));
  term.CloseJournal();
  term.JournalWrite(QStringLiteral("after\n"));
  EXPECT_EQ(ReadLogFile("logfile.txt"), QByteArray("31.01.24 23:59:58 Timeout.\n"));
}

TEST_F(TermJournalTest, TheClockReadsZeroUntilStartedAndFollowsWaits)
{
  term.SetClock(clock);
  EXPECT_EQ(term.GetClock(), 0);
  EXPECT_EQ(term.StartClock(), 1);
  const qint64 start = term.GetClock();
  EXPECT_EQ(start, QDateTime(QDate(2024, 1, 31), QTime(23, 59, 58)).toSecsSinceEpoch());
  // Five seconds from 23:59:58 lead to 00:00:03 on the next day, so the date changes too.
  term.Clock().Wait(5000);
  EXPECT_EQ(term.GetClock() - start, 5);
  EXPECT_EQ(term.Clock().Today(), "20240201");
}

TEST_F(TermJournalTest, NoJobLayoutMeansNoJobString)
{
  EXPECT_FALSE(term.BuildJobStr(0, QStringLiteral("ABC"), IntakeJobPieces));
  // Only slot 12 is filled: code 0 must not fall back to it, and 100 and -1 must be refused
  // instead of being used as an index.
  term.JobLayouts[12] = CJobLayout{{1, 1, 1, 1, 1, 1, 1}, {}};
  EXPECT_FALSE(term.BuildJobStr(0, QStringLiteral("ABC"), IntakeJobPieces));
  EXPECT_FALSE(term.BuildJobStr(100, QStringLiteral("ABC"), IntakeJobPieces));
  EXPECT_FALSE(term.BuildJobStr(-1, QStringLiteral("ABC"), IntakeJobPieces));
  const auto jobStr = term.BuildJobStr(12, QStringLiteral("ABC"), IntakeJobPieces);
  ASSERT_TRUE(jobStr);
  EXPECT_EQ(jobStr->left(10), "A        B");
  term.ReleaseJobLayouts();
  EXPECT_FALSE(term.BuildJobStr(12, QStringLiteral("ABC"), IntakeJobPieces));
}

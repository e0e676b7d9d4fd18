#pragma once
// A native terminal defined in TermDef and served by the simulator over a
// pty, a modem on a pty, or loopback TCP; the transports' waits scaled down,
// the clock fixed in Berlin, the engine recording.

#include "TermFakes.h"

#include "support/NativeTermSim.h"
#include "support/TestDatabase.h"
#include "terminals/TermBase.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>

// Opens the protected parts of the base to the tests.
class ProbeTerm : public CTermBase {
public:
  using CTermBase::BytesRead;
  using CTermBase::Frame;
  using CTermBase::PersTable;
  using CTermBase::GroupTable;
  using CTermBase::Port;
  using CTermBase::TermCode;
  using CTermBase::AckDigit;
  using CTermBase::BlockRecords;
  using CTermBase::CancelRead;
  using CTermBase::EnsureIntakeTables;
  using CTermBase::TakeBatch;
};

// A terminal object on the test's clock.
class TestTerm : public ProbeTerm {
public:
  explicit TestTerm(IClock& clock) { SetClock(clock); }
};

class NativeTermTest : public DbTest {
protected:
  enum class Line { Pty, Modem, Tcp };

  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Starts the simulator on the line and defines terminal 5 (TermNr "1") of
  // the type for it.
  CNativeTermSim& Serve(Line line, int ackLength = 2, int termType = 0);
  // Writes db/modem.set: dial "ATDT", RetryCount and RetryPause as given.
  static void WriteModemSettings(int retryCount, int retryPause = 1);
  // Runs the read in a child process whose terminal object ends the process
  // once a record's transaction committed, before the terminal hears of it;
  // fails when the child ended otherwise.
  void ReadInDyingChild(const std::function<void()>& read);
  // Another read's walk holds a staged row it took: a second connection runs
  // the walk's statements in a transaction it leaves open. The read runs in
  // a child process; once the child waits for that row, the walk commits.
  // The child's exit code: 3 when read returned true.
  int ReadBesideAnotherWalk(const QStringList& walk, const std::function<bool()>& read);
  static QByteArray Journal();
  static int Rows(const QString& table);

  std::unique_ptr<CNativeTermSim> sim;
  TestClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0))};
  RecordingCalc engine;
  QTemporaryDir config;
};

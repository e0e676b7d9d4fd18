// The time tasks' online terminals on a fast clock: the window opens and
// closes the connections, a lost link is noticed and reconnected and what
// the terminal kept meanwhile is stored, the watchdog's restart request,
// a soak of bookings on several devices with lost links (each stored
// exactly once; QV_SOAK_ROUNDS, up to 1440, makes it longer), and SIGTERM
// with events in flight.

#include "terminals/NativeTermFixture.h"

#include "common/format/DateUtil.h"
#include "drivers/OnlineDevices.h"
#include "drivers/TermZkDlg.h"
#include "platform/ProgramStarter.h"
#include "platform/Profile.h"
#include "platform/Signals.h"
#include "platform/SimZkem.h"
#include "platform/TerminalLibraries.h"
#include "support/ForkedChild.h"
#include "terminals/TermShell.h"
#include "terminals/Watchdog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <condition_variable>
#include <csignal>
#include <sys/wait.h>
#include <mutex>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
// A clock that runs faster than real time by its scale (6000: a minute in
// 10 ms) and can jump ahead; read from every thread.
class FastClock : public IClock {
public:
  FastClock(const QDateTime& start, qint64 scale) : m_start(start), m_scale(scale)
  {
    m_timer.start();
    SetClockOverride([this] { return Now(); });
  }
  ~FastClock() override { SetClockOverride({}); }
  QDateTime Now() const override
  {
    const std::lock_guard lock(m_lock);
    return m_start.addMSecs(m_timer.nsecsElapsed() * m_scale / 1000000);
  }
  void Wait(int milliseconds) override
  {
    QThread::usleep(static_cast<unsigned long>(milliseconds * 1000 / m_scale + 1));
  }
  void Jump(const QDateTime& to)
  {
    const std::lock_guard lock(m_lock);
    m_start = to;
    m_timer.restart();
  }

private:
  mutable std::mutex m_lock;
  QDateTime m_start;
  const qint64 m_scale;
  QElapsedTimer m_timer;
};

// A clock that moves on only when the test steps it, and only once each of
// the threads that wait on it waits again: what they see of time does not
// depend on how busy the machine is. A wait also ends after a moment of
// real time, so that a stop is noticed.
class SteppedClock : public IClock {
public:
  SteppedClock(const QDateTime& start, int threads) : m_now(start), m_threads(threads)
  {
    SetClockOverride([this] { return Now(); });
  }
  ~SteppedClock() override { SetClockOverride({}); }
  QDateTime Now() const override
  {
    const std::lock_guard lock(m_lock);
    return m_now;
  }
  void Wait(int /*milliseconds*/) override
  {
    std::unique_lock lock(m_lock);
    const int step = m_step;
    ++m_waiting;
    m_changed.notify_all();
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return m_step != step; }))
      --m_waiting;
  }
  // Moves time on by the seconds once every thread waits; false when they
  // did not within a minute.
  bool Step(int seconds)
  {
    std::unique_lock lock(m_lock);
    if (!m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_waiting == m_threads; }))
      return false;
    m_now = m_now.addSecs(seconds);
    m_waiting = 0;
    ++m_step;
    m_changed.notify_all();
    return true;
  }

private:
  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  QDateTime m_now;
  const int m_threads;
  int m_waiting = 0;
  int m_step = 0;
};

QString Connection(int device) { return QStringLiteral("10.0.0.%1:4370").arg(device); }

class OnlineDevicesTest : public NativeTermTest {
protected:
  void SetUp() override
  {
    NativeTermTest::SetUp();
    CSimZkem::Clear();
    ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("simulated"));
    Exec(QStringLiteral("DROP TABLE IF EXISTS McDef"));
    for (int device = 1; device <= 3; ++device) {
      Exec(QStringLiteral("INSERT INTO TermDef (Code, TermNr, Name, TermType, Telephon, port, userid) VALUES"
                          " (%1, '1', 'T%1', 16, 'IP=10.0.0.%1', 0, '0')")
             .arg(device));
      CSimZkemDevice sim;
      sim.connection = Connection(device);
      CSimZkem::Install(sim);
    }
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr) VALUES ('Anna', 7, '123'), ('Bert', 8, '124'),"
                        " ('Carl', 9, '125')"));
    SetProgramStarter([this](const QString& program, const QStringList& arguments) {
      const std::lock_guard lock(startsLock);
      starts << QStringLiteral("%1 %2 at %3").arg(program, arguments.join(QLatin1Char(' ')),
                                                   CurrentLocalDateTime().toString(QStringLiteral("HH:mm:ss")));
      return true;
    });
  }
  void TearDown() override
  {
    SetProgramStarter({});
    CSimZkem::Clear();
    TermShell() = {};
    NativeTermTest::TearDown();
  }

  // Lets events through until the condition holds or a real time-out ends.
  static bool WaitFor(const std::function<bool()>& condition, int realMs = 5000)
  {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
      if (timer.elapsed() > realMs)
        return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
      QThread::usleep(200);
    }
    return true;
  }
  // Steps the clock by ten seconds until the condition holds.
  static bool StepUntil(SteppedClock& clock, const std::function<bool()>& condition)
  {
    while (!condition())
      if (!clock.Step(10))
        return false;
    return true;
  }
  static bool WaitUntil(const FastClock& fast, const QTime& time)
  {
    return WaitFor([&] { return fast.Now().time() >= time; }, 20000);
  }
  static CZkemLogRecord Booking(const QString& user, int minuteOfDay)
  {
    CZkemLogRecord record;
    record.userText = user;
    record.state = 1;
    record.year = 2024;
    record.month = 3;
    record.day = 5;
    record.hour = minuteOfDay / 60 % 24;
    record.minute = minuteOfDay % 60;
    return record;
  }
  static void SetLinkLost(int device, bool lost)
  {
    CSimZkem::Edit(Connection(device), 1, [lost](CSimZkemDevice& sim) {
      sim.faults.loseLinkAfter = lost ? std::max(1, sim.calls) : 0;
      sim.faults.unreachable = lost;
    });
  }
  static COnlineModeTask Task(int start, int end, const std::vector<std::pair<int, int>>& terminals)
  {
    COnlineModeTask task{start, end, {}};
    for (const auto& [type, code] : terminals)
      task.terminals.push_back({type, QString::number(code)});
    return task;
  }

  // The watch thread starts programs: read through Starts().
  QStringList Starts()
  {
    const std::lock_guard lock(startsLock);
    return starts;
  }

  std::mutex startsLock;
  QStringList starts;
};
} // namespace

TEST_F(OnlineDevicesTest, TheWindowConnectsAndClosesAndALostLinkIsReconnectedWithWhatTheTerminalKept)
{
  FastClock fast(QDateTime(QDate(2024, 3, 5), QTime(6, 58)), 600);
  COnlineDevices online(fast);
  // Listed twice: two objects, one booking each stored once; type 3 has none.
  online.Start(Task(7 * 60, 18 * 60, {{16, 1}, {16, 1}, {3, 2}}));
  ASSERT_EQ(online.Devices().size(), 2u);
  EXPECT_FALSE(online.Devices()[0]->m_bConnected);
  ASSERT_TRUE(WaitFor([&] { return online.Devices()[0]->m_bConnected && online.Devices()[1]->m_bConnected; }, 20000));
  EXPECT_GE(fast.Now().time(), QTime(7, 0));
  EXPECT_LE(fast.Now().time(), QTime(7, 8));
  EXPECT_TRUE(WaitFor([] { return CSimZkem::Calls().filter(QStringLiteral("EnableEvents 1,65353")).size() == 2; }));

  CSimZkem::InjectBooking(Connection(1), 1, Booking("123", 9 * 60));
  ASSERT_TRUE(WaitFor([] { return Rows(QStringLiteral("bk202403")) == 1; }));

  // The link goes; a booking made meanwhile stays in the terminal.
  SetLinkLost(1, true);
  ASSERT_TRUE(WaitFor([&] { return !online.Devices()[0]->m_bConnected && !online.Devices()[1]->m_bConnected; }, 20000));
  CSimZkem::Edit(Connection(1), 1, [](CSimZkemDevice& sim) { sim.records.push_back(Booking("124", 9 * 60 + 5)); });
  SetLinkLost(1, false);
  ASSERT_TRUE(WaitFor([] { return Rows(QStringLiteral("bk202403")) == 2; }, 20000));
  EXPECT_TRUE(WaitFor([] { return CSimZkem::Device(Connection(1), 1).records.empty(); }));

  fast.Jump(QDateTime(QDate(2024, 3, 5), QTime(17, 58)));
  ASSERT_TRUE(WaitUntil(fast, QTime(18, 6)));
  EXPECT_TRUE(WaitFor([&] { return !online.Devices()[0]->m_bConnected && !online.Devices()[1]->m_bConnected; }));
  EXPECT_FALSE(online.IsWindowOpen());
  const int opens = CSimZkem::Calls().filter(QStringLiteral("OpenNetwork")).size();
  ASSERT_TRUE(WaitUntil(fast, QTime(18, 15)));
  EXPECT_EQ(CSimZkem::Calls().filter(QStringLiteral("OpenNetwork")).size(), opens);
  online.Stop();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', Time, TRIM(PersId)) ORDER BY Time) FROM bk202403")),
            QStringLiteral("540/7,545/8"));
  EXPECT_TRUE(starts.isEmpty());
}

TEST_F(OnlineDevicesTest, AStalledSchedulerInABackgroundModeAsksForARestartEveryFiveMinutes)
{
  // A task with a terminal runs the watch and the reconnect thread.
  SteppedClock clock(QDateTime(QDate(2024, 3, 5), QTime(8, 0)), 2);
  RenewWatchdogStamp();
  const QDateTime stamp = WatchdogStamp();
  TermShell().backgroundMode = true;
  {
    COnlineDevices online(clock);
    online.Start(Task(0, 1439, {{3, 2}}));
    EXPECT_TRUE(online.Devices().empty());
    ASSERT_TRUE(StepUntil(clock, [&] { return Starts().size() >= 4; }));
    online.Stop();
  }
  const auto at = [&](int i) { return QTime::fromString(starts[i].section(QLatin1Char(' '), -1), QStringLiteral("HH:mm:ss")); };
  EXPECT_TRUE(starts[0].contains(QStringLiteral("qvservman -b 1 at "))) << qPrintable(starts[0]);
  // First once the stamp is more than 10 minutes old, then every 300 s.
  EXPECT_GT(stamp.time().secsTo(at(0)), 10 * 60);
  EXPECT_LE(stamp.time().secsTo(at(0)), 15 * 60 + 60);
  for (int i = 1; i < 4; ++i)
    EXPECT_NEAR(at(i - 1).secsTo(at(i)), 300, 60);
  EXPECT_NE(Journal().indexOf("Neustart angefordert"), -1);

  // A running scheduler, or the interactive mode, asks for nothing.
  starts.clear();
  for (const bool background : {true, false}) {
    TermShell().backgroundMode = background;
    RenewWatchdogStamp();
    COnlineDevices online(clock);
    online.Start(Task(0, 1439, {{3, 2}}));
    const QDateTime end = clock.Now().addSecs(20 * 60);
    ASSERT_TRUE(StepUntil(clock, [&] {
      if (background)
        RenewWatchdogStamp();
      return clock.Now() >= end;
    }));
    online.Stop();
  }
  EXPECT_TRUE(starts.isEmpty()) << qPrintable(starts.join(QLatin1Char('|')));

  // Without a terminal in the task no thread starts.
  COnlineDevices none(clock);
  none.Start(Task(0, 1439, {}));
  EXPECT_FALSE(none.IsRunning());
}

namespace {
int ThreadCount()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("Threads:"))
      return line.mid(8).trimmed().toInt();
  return -1;
}
} // namespace

TEST_F(OnlineDevicesTest, ASoakOfBookingsOnSeveralDevicesWithLostLinksStoresEachExactlyOnce)
{
  const int rounds = qEnvironmentVariableIsSet("QV_SOAK_ROUNDS") ? qEnvironmentVariableIntValue("QV_SOAK_ROUNDS") : 120;
  FastClock fast(QDateTime(QDate(2024, 3, 5), QTime(0, 1)), 6000);
  COnlineDevices online(fast);
  online.Start(Task(0, 1439, {{16, 1}, {16, 2}, {15, 3}}));
  ASSERT_TRUE(WaitFor([&] {
    return std::all_of(online.Devices().begin(), online.Devices().end(), [](const auto& d) { return bool(d->m_bConnected); });
  }, 20000));
  const QStringList users{"123", "124", "125"};
  int threadsAfterWarmUp = 0;
  for (int round = 0; round < rounds; ++round) {
    // Each booking its own minute for its person, so no repeat rule drops it.
    const int device = round % 3 + 1;
    CSimZkem::InjectBooking(Connection(device), 1, Booking(users[round / 3 % 3], round));
    if (round % 17 == 5)
      SetLinkLost(device, true);
    if (round % 17 == 12)
      for (int d = 1; d <= 3; ++d)
        SetLinkLost(d, false);
    WaitFor([] { return false; }, 3);
    if (round == 20)
      threadsAfterWarmUp = ThreadCount();
  }
  for (int d = 1; d <= 3; ++d)
    SetLinkLost(d, false);
  // Every booking stored, whether by its event or from the log afterwards.
  EXPECT_TRUE(WaitFor([&] { return Rows(QStringLiteral("bk202403")) >= rounds; }, 30000));
  EXPECT_EQ(Rows(QStringLiteral("bk202403")), rounds)
    << qPrintable(Scalar(QStringLiteral("SELECT GROUP_CONCAT(Time ORDER BY Time) FROM bk202403")));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT PersId, Time) FROM bk202403")), QString::number(rounds));
  EXPECT_LE(ThreadCount(), threadsAfterWarmUp);
  online.Stop();
  EXPECT_LE(ThreadCount(), threadsAfterWarmUp - 2);
}

TEST_F(OnlineDevicesTest, SigtermWithEventsInFlightEndsWithinSecondsAndLosesNothing)
{
  ForkedChild child([]() -> int {
    QuitOnTerminationSignals();
    FastClock fast(QDateTime(QDate(2024, 3, 5), QTime(0, 1)), 6000);
    COnlineDevices online(fast);
    online.Start(Task(0, 1439, {{16, 1}, {16, 2}}));
    if (!WaitFor([&] { return online.Devices()[0]->m_bConnected && online.Devices()[1]->m_bConnected; }, 20000))
      _exit(2);
    std::atomic<int> injected{0};
    std::thread feeder([&] {
      for (int i = 0; i < 400 && !StopRequested(); ++i) {
        CSimZkem::InjectBooking(Connection(i % 2 + 1), 1, Booking(QStringLiteral("123"), i));
        injected = i + 1;
        QThread::usleep(300);
      }
    });
    WaitFor([&] { return injected >= 60; }, 20000);
    ::kill(::getpid(), SIGTERM);
    QElapsedTimer ending;
    ending.start();
    // The events in flight meet the stop.
    QCoreApplication::processEvents();
    feeder.join();
    const qint64 fed = ending.elapsed();
    online.Stop();
    if (ending.elapsed() > 3000) {
      fprintf(stderr, "fed after %lld ms, stopped after %lld ms\n", fed, ending.elapsed());
      _exit(3);
    }
    // Each booking once: stored, or still in its terminal for the next start.
    int kept = 0;
    for (int d = 1; d <= 2; ++d)
      kept += static_cast<int>(CSimZkem::Device(Connection(d), 1).records.size());
    const int stored = Rows(QStringLiteral("bk202403"));
    const bool distinct = Scalar(QStringLiteral("SELECT COUNT(DISTINCT Time) FROM bk202403")) == QString::number(stored);
    _exit(distinct && stored <= injected && stored + kept >= injected ? 0 : 4);
  });
  ASSERT_TRUE(child.Ended("the child stopping its online devices"));
  ASSERT_TRUE(WIFEXITED(child.Status()));
  EXPECT_EQ(WEXITSTATUS(child.Status()), 0);
}

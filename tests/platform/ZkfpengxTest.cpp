// The fingerprint engine as the fingerprint page relies on it, on both
// implementations the setting chooses: the absent one fails its start and
// says which setting would give one; the simulated one starts only with a
// reader, reports images and the enrolment's end only to engines that
// enrol, and does so on the thread that made the engine.

#include "platform/Profile.h"
#include "platform/SimZkfpengx.h"
#include "platform/TerminalLibraries.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <thread>

#include <gtest/gtest.h>

namespace {
// Each test gets a settings folder of its own and a cleared simulator. The feeds, the call log and
// the installed reader are static in CSimZkfpengx, so what one test leaves there would otherwise
// reach the next.
class ZkfpengxTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Set before Simulate writes its setting, so that the write is aimed at the temporary folder.
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(config.path()), 1);
    CSimZkfpengx::Clear();
    Simulate(true);
  }
  void TearDown() override
  {
    CSimZkfpengx::Clear();
    unsetenv("QUORVALIS_CONFIG_DIR");
  }
  // Call it before MakeZkfpengx, as the tests do; SetUp has already chosen the simulated engine.
  static void Simulate(bool on)
  {
    ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting),
                                   on ? QStringLiteral("simulated") : QStringLiteral("absent"));
  }

  QTemporaryDir config;
};

// What the engine draws: the area and the image handed over.
struct Canvas : CFpCanvas {
  // Keeps the arguments of the last call only; a second draw overwrites the first.
  void DrawGreyImage(const QRect& where, const QByteArray& grey, int w, int h, quint32 colour) override
  {
    area = where;
    pixels = grey;
    width = w;
    height = h;
    background = colour;
  }
  QRect area;
  QByteArray pixels;
  int width = 0, height = 0;
  quint32 background = 0;
};

TEST_F(ZkfpengxTest, AbsentEngineFailsItsStartAndNamesTheSetting)
{
  Simulate(false);
  const auto engine = MakeZkfpengx();
  EXPECT_NE(engine->InitEngine(), 0);
  EXPECT_TRUE(engine->Absence().contains("CZkfpengx"));
  EXPECT_TRUE(engine->Absence().contains("Terminals/Libraries"));
  // The simulator's log stays empty, so the failed start did not go through it.
  EXPECT_TRUE(CSimZkfpengx::Calls().isEmpty());
}

TEST_F(ZkfpengxTest, SimulatedEngineStartsWithAReaderAndReportsOnlyToEnrollingEngines)
{
  const auto enrolling = MakeZkfpengx();
  const auto idle = MakeZkfpengx();
  EXPECT_TRUE(enrolling->Absence().isEmpty());
  // The same engine object fails here and starts below once a default reader is installed: a
  // failed start can be repeated.
  CSimZkfpengx::Install({false, 1});
  EXPECT_NE(enrolling->InitEngine(), 0) << "no reader attached";
  CSimZkfpengx::Install({});
  ASSERT_EQ(enrolling->InitEngine(), 0);
  ASSERT_EQ(idle->InitEngine(), 0);
  EXPECT_EQ(enrolling->SensorCount(), 1);

  // The idle engine is started and has both handlers but never calls BeginEnroll; both add to one
  // counter, so a single zero covers images and ends.
  int images = 0, idleEvents = 0;
  std::vector<bool> ends;
  enrolling->SetImageEvent([&](bool&) { ++images; });
  enrolling->SetEnrollEvent([&](bool result, const QVariant&) { ends.push_back(result); });
  idle->SetImageEvent([&](bool&) { ++idleEvents; });
  idle->SetEnrollEvent([&](bool, const QVariant&) { ++idleEvents; });

  CSimZkfpengx::FeedImage(2, 2, QByteArray(4, '\x7f'));
  EXPECT_EQ(images, 0) << "no enrolment running";
  enrolling->BeginEnroll();
  // The length is passed because the data begins with a zero byte, at which a plain C string would
  // end; 3 x 2 pixels at one byte each make 6.
  CSimZkfpengx::FeedImage(3, 2, QByteArray("\x00\x10\x20\x30\x40\x50", 6));
  EXPECT_EQ(images, 1);
  EXPECT_EQ(enrolling->ImageWidth(), 3);
  EXPECT_EQ(enrolling->ImageHeight(), 2);
  Canvas canvas;
  enrolling->PrintImageAt(canvas, 150, 40, 3, 2, 0xFFFFFF);
  EXPECT_EQ(canvas.area, QRect(150, 40, 3, 2));
  EXPECT_EQ(canvas.pixels.size(), 6);
  EXPECT_EQ(canvas.background, 0xFFFFFFu);

  CSimZkfpengx::FeedEnrollEnd(true, QStringLiteral("TPL"));
  EXPECT_EQ(ends, std::vector<bool>{true});
  EXPECT_EQ(enrolling->TemplateText(QStringLiteral("10")), "TPL");
  // No BeginEnroll came in between, so the list keeps its one entry.
  CSimZkfpengx::FeedEnrollEnd(true, QStringLiteral("LATE"));
  EXPECT_EQ(ends.size(), 1u) << "the enrolment had ended";
  EXPECT_EQ(idleEvents, 0);
  EXPECT_TRUE(CSimZkfpengx::Calls().contains("TemplateText 10"));
}

TEST_F(ZkfpengxTest, EventsFromAnotherThreadArriveOnTheEnginesThread)
{
  const auto engine = MakeZkfpengx();
  ASSERT_EQ(engine->InitEngine(), 0);
  QThread* seenOn = nullptr;
  engine->SetEnrollEvent([&](bool, const QVariant&) { seenOn = QThread::currentThread(); });
  engine->BeginEnroll();
  // Joining first means the feed is over when seenOn is checked: a null pointer then shows a
  // waiting event, not a slow thread.
  std::thread reader([] { CSimZkfpengx::FeedEnrollEnd(false, QString()); });
  reader.join();
  EXPECT_EQ(seenOn, nullptr) << "queued until the engine's thread takes its events";
  QCoreApplication::processEvents();
  EXPECT_EQ(seenOn, QThread::currentThread());
}
} // namespace

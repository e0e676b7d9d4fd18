// Boxes asked for by worker threads (the shared connection shows SQL errors
// from any thread): no widget is ever built off the GUI thread.
#include "platform/FileDialog.h"
#include "platform/Journal.h"
#include "platform/MessageBox.h"
#include "platform/WidgetPrompts.h"
#include "support/MessageScript.h"

#include <QPushButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {
constexpr unsigned kStyle = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;

bool JournalHolds(const QString& text)
{
  QFile journal(JournalPath());
  return journal.open(QIODevice::ReadOnly) && QString::fromLatin1(journal.readAll()).contains(text);
}

class MessageBoxThreadTest : public ::testing::Test {
protected:
  void TearDown() override
  {
    SetMessagePresenter(nullptr);
    SetFileDialogPresenter(nullptr);
  }

  // Asks on a worker thread; the GUI thread runs its events meanwhile when
  // guiRuns, else it waits for the worker.
  int AskFromWorker(const QString& text, bool guiRuns)
  {
    std::atomic<int> answer = 0;
    std::thread worker([&] { answer = ShowMessage(text, kStyle); });
    if (guiRuns) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return answer != 0; }, 20000));
    }
    worker.join();
    return answer;
  }

  UnhookedPrompts seam;
};
} // namespace

TEST_F(MessageBoxThreadTest, WithoutPresenterTheBoxIsJournalled)
{
  EXPECT_EQ(AskFromWorker(QStringLiteral("Fehler 1146 im Hintergrund"), false), IDNO);
  EXPECT_TRUE(JournalHolds(QStringLiteral("Fehler 1146 im Hintergrund")));
}

TEST_F(MessageBoxThreadTest, PresenterShowsTheBoxOnTheGuiThread)
{
  InstallWidgetPrompts();
  QString shown;
  QThread* shownOn = nullptr;
  // The user presses the default button of the box once it is up.
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      shownOn = box->thread();
      box->defaultButton()->click();
    }
  });
  user.start(20);
  EXPECT_EQ(AskFromWorker(QStringLiteral("Verbindung verloren"), true), IDNO);
  EXPECT_EQ(shown, QStringLiteral("Verbindung verloren"));
  EXPECT_EQ(shownOn, QApplication::instance()->thread());
}

TEST_F(MessageBoxThreadTest, GuiThreadThatWaitsForTheWorkerGetsNoLateBox)
{
  int presented = 0;
  SetMessagePresenter([&](const MessageRequest&) {
    ++presented;
    return IDYES;
  });
  // The GUI thread waits for the worker: the box cannot be shown, it is
  // journalled after a short wait instead of blocking both.
  EXPECT_EQ(AskFromWorker(QStringLiteral("Sperre beim Schreiben"), false), IDNO);
  EXPECT_TRUE(JournalHolds(QStringLiteral("Sperre beim Schreiben")));
  QApplication::processEvents();
  EXPECT_EQ(presented, 0);
}

#include "platform/MessageBox.h"

#include "platform/Journal.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace {
QString g_appTitle = QStringLiteral("Quorvalis");
MessageHandler g_presenter;
MessageHandler g_hook;
std::atomic<bool> g_unattended = false;

// How long a box asked for from another thread waits for the GUI thread to
// take it. A GUI thread that does not take it by then is busy or waits for
// the asking thread itself; the box then goes to the journal.
constexpr std::chrono::seconds kGuiPickUpTime{3};

// The answers of the buttons of each button set, in the order shown.
std::vector<int> AnswersOf(unsigned buttons)
{
  switch (buttons) {
  case MB_OKCANCEL: return {IDOK, IDCANCEL};
  case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
  case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
  case MB_YESNO: return {IDYES, IDNO};
  case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
  default: return {IDOK};
  }
}

int Journalled(const MessageRequest& request)
{
  WriteJournalLine(request.title + QStringLiteral(": ") + request.text);
  return request.DefaultAnswer();
}

int Present(const MessageRequest& request)
{
  return g_unattended || !g_presenter ? Journalled(request) : g_presenter(request);
}

bool OnGuiThread()
{
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// A box that another thread asked for, on its way to the GUI thread.
class PendingBox {
public:
  // On the GUI thread: false when the asking thread has given up waiting.
  bool Take() { return Move(Queued, Taken); }
  void Answer(int answer)
  {
    m_answer = answer;
    Move(Taken, Answered);
  }
  // On the asking thread: the answer, or none when the GUI thread did not
  // take the box in time.
  std::optional<int> Await()
  {
    std::unique_lock guard(m_lock);
    if (!m_changed.wait_for(guard, kGuiPickUpTime, [this] { return m_state != Queued; })) {
      m_state = Dropped;
      return std::nullopt;
    }
    m_changed.wait(guard, [this] { return m_state == Answered; });
    return m_answer;
  }

private:
  enum State { Queued, Taken, Answered, Dropped };

  bool Move(State from, State to)
  {
    {
      const std::lock_guard guard(m_lock);
      if (m_state != from)
        return false;
      m_state = to;
    }
    m_changed.notify_all();
    return true;
  }

  std::mutex m_lock;
  std::condition_variable m_changed;
  State m_state = Queued;
  int m_answer = 0;
};

// Widgets live on the GUI thread only: the box is shown there while the
// asking thread waits for the answer.
int AskOnGuiThread(const MessageRequest& request)
{
  QCoreApplication* app = QCoreApplication::instance();
  if (!app)
    return Journalled(request);
  auto pending = std::make_shared<PendingBox>();
  QMetaObject::invokeMethod(
    app,
    [pending, request] {
      if (pending->Take())
        pending->Answer(Present(request));
    },
    Qt::QueuedConnection);
  if (const std::optional<int> answer = pending->Await())
    return *answer;
  return Journalled(request);
}
} // namespace

int MessageRequest::DefaultAnswer() const
{
  const std::vector<int> answers = AnswersOf(Buttons());
  size_t index = 0;
  if (style & MB_DEFBUTTON2)
    index = 1;
  else if (style & MB_DEFBUTTON3)
    index = 2;
  return answers[std::min(index, answers.size() - 1)];
}

int ShowMessage(const QString& text, unsigned style, const QString& title)
{
  const MessageRequest request{text, title.isEmpty() ? g_appTitle : title, style};
  if (g_hook)
    return g_hook(request);
  if (g_unattended || !g_presenter)
    return Journalled(request);
  return OnGuiThread() ? g_presenter(request) : AskOnGuiThread(request);
}

void SetApplicationTitle(const QString& title) { g_appTitle = title; }
QString ApplicationTitle() { return g_appTitle; }
void SetMessagePresenter(MessageHandler presenter) { g_presenter = std::move(presenter); }

MessageHandler SetMessageHook(MessageHandler hook)
{
  std::swap(g_hook, hook);
  return hook;
}

void SetUnattended(bool unattended) { g_unattended = unattended; }
bool IsUnattended() { return g_unattended; }

/*
 * Runs simulated fingerprint engines against one shared reader, with all state behind a single
 * mutex. InitEngine must succeed before BeginEnroll has any effect, and both feeds pass by an
 * engine that is not enrolling. A feed first changes the state of its targets under the lock, then
 * calls their handlers without it, so a handler can call TemplateText or PrintImageAt on its
 * engine at once.
 */
#include "platform/SimZkfpengx.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <algorithm>
#include <vector>

struct CSimZkfpengx::CState {
  bool initialised = false;
  // True from BeginEnroll until EndEnroll or FeedEnrollEnd; it alone decides whether a feed
  // reaches this engine.
  bool enrolling = false;
  QString version;
  int enrollCount = 0;
  int imageWidth = 0, imageHeight = 0;
  QByteArray pixels;
  QString templateText;
  ImageEvent onImage;
  EnrollEvent onEnroll;
};

namespace {
struct Sim {
  QMutex mutex;
  CSimFpReader reader;
  QStringList calls;
  // The pointers are not owned: the destructor removes the pair before the objects behind it are
  // freed.
  std::vector<std::pair<CSimZkfpengx::CState*, QObject*>> engines; // the live engines and their threads' contexts
};

Sim& TheSim()
{
  static Sim sim;
  return sim;
}

// The caller must hold the mutex, which is not recursive, so locking here would deadlock.
// SetEnrollCount(3) logs "SetEnrollCount 3"; a call without arguments keeps the trailing space, as
// in "InitEngine ".
void Log(const QString& name, const QStringList& args = {})
{
  TheSim().calls << name + QLatin1Char(' ') + args.join(QLatin1Char(','));
}

// Runs the event on each engine enrolling, after the change made under the
// lock; directly on the engine's own thread, queued from any other (an
// engine gone by then takes its pending events with it).
template <class Change, class Fire>
void FireAtEnrolling(Change change, Fire fire)
{
  std::vector<std::pair<CSimZkfpengx::CState*, QObject*>> targets;
  {
    QMutexLocker lock(&TheSim().mutex);
    for (const auto& engine : TheSim().engines)
      if (engine.first->enrolling) {
        change(*engine.first);
        targets.push_back(engine);
      }
  }
  // The lock is released by now, because a direct call may run a handler that locks it again. A
  // queued call outlives this function, so fire must own what it captures, while change may use
  // references.
  for (const auto& [state, context] : targets)
    QMetaObject::invokeMethod(context, [state = state, fire] { fire(*state); }, Qt::AutoConnection);
}
} // namespace

CSimZkfpengx::CSimZkfpengx() : m_state(std::make_unique<CState>()), m_context(std::make_unique<QObject>())
{
  QMutexLocker lock(&TheSim().mutex);
  TheSim().engines.emplace_back(m_state.get(), m_context.get());
}

CSimZkfpengx::~CSimZkfpengx()
{
  QMutexLocker lock(&TheSim().mutex);
  // After this no feed finds the engine. The members then go in reverse order: the context with
  // its queued events first, the state those events point to last.
  std::erase_if(TheSim().engines, [this](const auto& engine) { return engine.first == m_state.get(); });
}

long CSimZkfpengx::InitEngine()
{
  QMutexLocker lock(&TheSim().mutex);
  Log(QStringLiteral("InitEngine"));
  // Taken from the reader at this moment; a later Install changes it only after another
  // InitEngine, though SensorCount reads the new reader at once.
  m_state->initialised = TheSim().reader.attached;
  return m_state->initialised ? 0 : 1;
}

void CSimZkfpengx::SetAlgorithmVersion(const QString& version)
{
  QMutexLocker lock(&TheSim().mutex);
  Log(QStringLiteral("SetAlgorithmVersion"), {version});
  m_state->version = version;
}

QString CSimZkfpengx::AlgorithmVersion() const
{
  QMutexLocker lock(&TheSim().mutex);
  return m_state->version;
}

void CSimZkfpengx::SetEnrollCount(int count)
{
  QMutexLocker lock(&TheSim().mutex);
  Log(QStringLiteral("SetEnrollCount"), {QString::number(count)});
  // Only stored and logged: no number of images ends an enrolment.
  m_state->enrollCount = count;
}

int CSimZkfpengx::EnrollCount() const
{
  QMutexLocker lock(&TheSim().mutex);
  return m_state->enrollCount;
}

int CSimZkfpengx::SensorCount() const
{
  QMutexLocker lock(&TheSim().mutex);
  return m_state->initialised ? TheSim().reader.sensors : 0;
}

void CSimZkfpengx::BeginEnroll()
{
  QMutexLocker lock(&TheSim().mutex);
  Log(QStringLiteral("BeginEnroll"));
  // On an engine not initialised this stays false and nothing reports it.
  m_state->enrolling = m_state->initialised;
  m_state->templateText.clear();
}

int CSimZkfpengx::ImageWidth() const
{
  QMutexLocker lock(&TheSim().mutex);
  return m_state->imageWidth;
}

int CSimZkfpengx::ImageHeight() const
{
  QMutexLocker lock(&TheSim().mutex);
  return m_state->imageHeight;
}

void CSimZkfpengx::PrintImageAt(CFpCanvas& canvas, int x, int y, int width, int height, quint32 background)
{
  QByteArray pixels;
  int imageWidth = 0, imageHeight = 0;
  {
    QMutexLocker lock(&TheSim().mutex);
    Log(QStringLiteral("PrintImageAt"), {QString::number(x), QString::number(y), QString::number(width),
                                         QString::number(height), QString::number(background, 16)});
    // Copied so that the canvas draws without the lock held; size and pixels come from the same
    // image.
    pixels = m_state->pixels;
    imageWidth = m_state->imageWidth;
    imageHeight = m_state->imageHeight;
  }
  if (!pixels.isEmpty())
    canvas.DrawGreyImage(QRect(x, y, width, height), pixels, imageWidth, imageHeight, background);
}

QString CSimZkfpengx::TemplateText(const QString& algorithm)
{
  QMutexLocker lock(&TheSim().mutex);
  Log(QStringLiteral("TemplateText"), {algorithm});
  return m_state->templateText;
}

void CSimZkfpengx::EndEnroll()
{
  QMutexLocker lock(&TheSim().mutex);
  Log(QStringLiteral("EndEnroll"));
  // Stops later feeds only: an event already queued still runs, and image and template stay
  // readable.
  m_state->enrolling = false;
}

void CSimZkfpengx::SetImageEvent(ImageEvent handler)
{
  QMutexLocker lock(&TheSim().mutex);
  m_state->onImage = std::move(handler);
}

void CSimZkfpengx::SetEnrollEvent(EnrollEvent handler)
{
  QMutexLocker lock(&TheSim().mutex);
  m_state->onEnroll = std::move(handler);
}

void CSimZkfpengx::Install(const CSimFpReader& reader)
{
  QMutexLocker lock(&TheSim().mutex);
  TheSim().reader = reader;
}

void CSimZkfpengx::FeedImage(int width, int height, const QByteArray& pixels)
{
  FireAtEnrolling(
    [&](CState& state) {
      state.imageWidth = width;
      state.imageHeight = height;
      state.pixels = pixels;
    },
    [](CState& state) {
      ImageEvent handler;
      {
        QMutexLocker lock(&TheSim().mutex);
        handler = state.onImage;
      }
      // What the handler writes here is dropped.
      bool flag = false;
      if (handler)
        handler(flag);
    });
}

void CSimZkfpengx::FeedEnrollEnd(bool result, const QString& templateText)
{
  FireAtEnrolling(
    [&](CState& state) {
      // Cleared before the handler runs, so a handler may call BeginEnroll again and keep its new
      // enrolment.
      state.enrolling = false;
      state.templateText = result ? templateText : QString();
    },
    [result, templateText](CState& state) {
      EnrollEvent handler;
      {
        QMutexLocker lock(&TheSim().mutex);
        handler = state.onEnroll;
      }
      if (handler)
        handler(result, result ? QVariant(templateText) : QVariant());
    });
}

QStringList CSimZkfpengx::Calls()
{
  QMutexLocker lock(&TheSim().mutex);
  return TheSim().calls;
}

void CSimZkfpengx::Clear()
{
  QMutexLocker lock(&TheSim().mutex);
  // Live engines stay registered and keep their own state, a running enrolment included.
  TheSim().reader = CSimFpReader{};
  TheSim().calls.clear();
}

#include "overviews/ListProgress.h"

#include "common/data/GroupPersonNode.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {
constexpr int kShowAfterMs = 500;

int CountPersons(const GroupPersonNode* persons)
{
  int count = 0;
  for (; persons; persons = persons->next)
    ++count;
  return count;
}
} // namespace

CListProgress::CListProgress(const QString& title, int persons)
    : m_pWindow(std::make_unique<QProgressDialog>(title + QStringLiteral(" wird erstellt ..."),
                                                  QStringLiteral("Abbrechen"), 0, std::max(persons, 1)))
{
  m_pWindow->setWindowTitle(title);
  m_pWindow->setWindowModality(Qt::ApplicationModal);
  m_pWindow->setMinimumDuration(kShowAfterMs);
  m_pWindow->setAutoClose(false);
  m_pWindow->setAutoReset(false);
  m_pWindow->setValue(0);
}

CListProgress::CListProgress(const QString& title, const GroupPersonNode* persons)
    : CListProgress(title, CountPersons(persons))
{
}

CListProgress::~CListProgress() = default;

bool CListProgress::Step(int done)
{
  m_pWindow->setValue(std::min(done, m_pWindow->maximum()));
  // The build keeps the event loop waiting: paint and take the Cancel click
  // now. Sockets wait, so no neighbour's line starts other work meanwhile.
  QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
  return !m_pWindow->wasCanceled();
}

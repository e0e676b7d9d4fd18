/*
 * Ties the main frame pointer to an object's lifetime and grabs windows as PNG files.
 */
#include "TestFrame.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

TestFrame::TestFrame(std::vector<PersonEntry> persons)
    : m_persons(std::move(persons))
{
  SetTheMainFrame(this);
}

TestFrame::~TestFrame() { SetTheMainFrame(nullptr); }

void SaveShot(QWidget& window, const QString& name)
{
  const QString folder = qEnvironmentVariable("QV_SHOTS_DIR");
  // QDir takes an empty path as the working directory, which exists.
  if (folder.isEmpty() || !QDir(folder).exists())
    return;
  window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

/*
 * Makes the path absolute and hands it to one receiver. The hook comes first, even in an
 * unattended run; the presenter is used only with a user present, and otherwise the path goes to
 * the journal.
 */
#include "platform/HelpViewer.h"

#include "platform/Journal.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QDir>

namespace {
HelpViewerHandler g_presenter;
HelpViewerHandler g_hook;
} // namespace

void ShowHelpFile(const QString& path)
{
  // From the program's folder, wherever the program was started.
  const QString absolute = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(path);
  if (g_hook)
    g_hook(absolute);
  else if (IsUnattended() || !g_presenter)
    WriteJournalLine(QStringLiteral("Help not shown (no viewer): %1").arg(absolute));
  else
    g_presenter(absolute);
}

void SetHelpViewerPresenter(HelpViewerHandler presenter) { g_presenter = std::move(presenter); }
void SetHelpViewerHook(HelpViewerHandler hook) { g_hook = std::move(hook); }

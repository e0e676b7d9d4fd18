/*
 * Provides the Qt colour dialog and the external help viewer as callbacks, which
 * InstallViewerPrompts hands to the setters of the two seams.
 */
#include "platform/ViewerPrompts.h"

#include "platform/ColorDialog.h"
#include "platform/HelpViewer.h"
#include "platform/ProgramStarter.h"

#include <QApplication>
#include <QColorDialog>

namespace {
std::optional<unsigned> PresentColorDialog(const ColorDialogRequest& request)
{
  const QColor chosen =
      QColorDialog::getColor(QColor::fromRgb(request.initial), QApplication::activeWindow(), request.title);
  // A cancelled dialog yields an invalid colour; the empty optional keeps that apart from a chosen
  // black.
  if (!chosen.isValid())
    return std::nullopt;
  return chosen.rgb();
}

void PresentHelp(const QString& path) { ShowInViewer(QStringLiteral("xdg-open"), path); }
} // namespace

void InstallViewerPrompts()
{
  SetColorDialogPresenter(PresentColorDialog);
  SetHelpViewerPresenter(PresentHelp);
}

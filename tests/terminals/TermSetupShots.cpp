/*
 * Fits a dialog to its contents, then saves its picture as PNG; a failed save goes unreported.
 */
#include "TermSetupShots.h"

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

void SaveShot(QWidget& dialog, const QString& name)
{
  const QString folder = qEnvironmentVariable("QV_SHOTS_DIR");
  if (folder.isEmpty())
    return;
  dialog.adjustSize();
  dialog.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

#pragma once
// Saves a picture of a dialog as the offscreen platform paints it, into
// the folder named by QV_SHOT_DIR (nothing without it), for a look by eye.

#include <QDir>
#include <QWidget>

inline void SaveShot(QWidget& widget, const QString& name)
{
  const QString folder = qEnvironmentVariable("QV_SHOT_DIR");
  if (folder.isEmpty())
    return;
  widget.adjustSize();
  widget.grab().save(QDir(folder).absoluteFilePath(name + QStringLiteral(".png")));
}

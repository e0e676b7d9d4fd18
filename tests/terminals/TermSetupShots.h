#pragma once
// Pictures of the set-up dialogs for looking at them: saved only when
// QV_SHOTS_DIR names a folder.

class QWidget;
class QString;

void SaveShot(QWidget& dialog, const QString& name);

#pragma once
// The one face of the pages and grids that are laid out by measure.

#include <QFont>
#include <QString>

// Arial's metrics on every machine: Liberation Sans, which the set-up
// installs, and Arial itself where a machine has it instead. Asked for by
// name, it does not depend on which other fonts fontconfig would offer for
// "Arial".
inline const QString kArialFace = QStringLiteral("Liberation Sans");

// That face at a height in pixels (of the device it is used on).
QFont ArialFont(int pixelSize, int weight = QFont::Normal, bool underline = false);

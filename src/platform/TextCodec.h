#pragma once
// Windows-1252, the code page of the files the system exchanges with other
// programs (exports, CSV, journals). Qt has no codec of its own for it.

#include <QByteArray>
#include <QString>

// Characters outside the code page become '?'.
QByteArray ToCp1252(const QString& text);
QString FromCp1252(const QByteArray& bytes);
// Text read from outside: UTF-8 when it is valid UTF-8, else Windows-1252.
QString DecodeExternalText(const QByteArray& bytes);

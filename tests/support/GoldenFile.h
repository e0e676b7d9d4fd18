#pragma once
// Compares what a test wrote with its golden file byte for byte; with
// QV_UPDATE_GOLDEN=1 in the environment it writes the golden file instead.

#include <QByteArray>
#include <QString>

void ExpectGoldenFile(const QString& path, const QByteArray& actual);

#pragma once
// Golden files of the mail tests, in tests/statistics/golden.

#include <QByteArray>
#include <QString>

// Compares with golden/<name>; QV_UPDATE_GOLDEN=1 rewrites it.
void ExpectGolden(const QString& name, const QByteArray& actual);

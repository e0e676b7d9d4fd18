/*
 * Compares bytes with a stored file, or overwrites that file and compares nothing when
 * QV_UPDATE_GOLDEN is 1; a failed ASSERT leaves this helper, not the calling test.
 */
#include "Golden.h"

#include <QFile>
#include <gtest/gtest.h>

void ExpectGolden(const QString& name, const QByteArray& actual)
{
  QFile golden(QStringLiteral(QV_STATISTICS_TESTS "/golden/") + name);
  if (qEnvironmentVariableIntValue("QV_UPDATE_GOLDEN") == 1) {
    ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
    golden.write(actual);
    return;
  }
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
  EXPECT_EQ(golden.readAll(), actual) << "differs from " << golden.fileName().toStdString();
}

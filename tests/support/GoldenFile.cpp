/*
 * Compares or rewrites a golden file. A file that cannot be opened ends only this function, and
 * the calling test runs on with the failure recorded.
 */
#include "support/GoldenFile.h"

#include <QFile>
#include <gtest/gtest.h>

void ExpectGoldenFile(const QString& path, const QByteArray& actual)
{
  QFile golden(path);
  if (qEnvironmentVariableIntValue("QV_UPDATE_GOLDEN") == 1) {
    ASSERT_TRUE(golden.open(QIODevice::WriteOnly)) << path.toStdString();
    golden.write(actual);
    return;
  }
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << path.toStdString();
  EXPECT_EQ(golden.readAll().toStdString(), actual.toStdString()) << "differs from " << path.toStdString();
}

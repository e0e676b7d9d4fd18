#pragma once
// The company the bookings tests work on: two persons with a month of
// bookings in January 2024, today its last day, a profile of their own.

#include "calc/PlanWriter.h"
#include "calc/SyntheticCompany.h"
#include "common/format/DateUtil.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <cstdlib>

class BookingsCompanyTest : public DbTest {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_config.isValid());
    setenv("QUORVALIS_CONFIG_DIR", qPrintable(m_config.path()), 1);
    DropAllTables();
    WriteSyntheticCompany(2, "20240101", "20240131");
    SetClockOverride([] { return QDateTime(QDate(2024, 1, 31), QTime(18, 0)); });
  }
  void TearDown() override
  {
    SetClockOverride({});
    unsetenv("QUORVALIS_CONFIG_DIR");
  }

  QTemporaryDir m_config;
};

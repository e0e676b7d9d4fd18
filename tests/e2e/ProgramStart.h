#pragma once
// The program as its user starts it in the end-to-end tests: the program's
// windows registered, a configuration folder of its own, the log-in of the
// service account, the main window.

#include "support/TestDatabase.h"

#include <QString>
#include <QTemporaryDir>

class CQuorvalisApp;

class ProgramTest : public DbTest {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // The configuration in m_config, the program's listener on a free port.
  void SetUp() override;
  // The logged-in user and the configuration folder forgotten again.
  void TearDown() override;

  // Starts the program on the test database: the service account logs in
  // through the log-in dialog. Fails the test when the main window does not come.
  static void StartAsServiceAccount(CQuorvalisApp& app);

  QTemporaryDir m_config;
};

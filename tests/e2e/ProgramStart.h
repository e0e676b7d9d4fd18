#pragma once
// The program as its user starts it in the end-to-end tests: a configuration
// folder of its own, the log-in of the service account, the main window.

#include <QString>

class CQuorvalisApp;

// The program's configuration in the folder, its listener on a free port.
void UseConfigFolder(const QString& folder);
// Starts the program on the test database: the service account logs in
// through the log-in dialog. Fails the test when the main window does not come.
void StartAsServiceAccount(CQuorvalisApp& app);
// The logged-in user and the configuration folder forgotten again.
void ForgetUserAndConfig();

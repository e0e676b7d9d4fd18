#pragma once
// Who may log in: the service account of the installation settings, or a
// user of table Password whose digest matches, who is enabled and whose
// rights group may see more than the own record.

#include "shell/ServiceAccount.h"

#include <QString>

enum class LoginOutcome {
  ServiceAccount,
  User,
  UnknownUser,     // also a disabled user, and a missing Password table
  WrongPassword,
  NoRights,        // the group's Limit is 2
};

struct LoginResult {
  LoginOutcome outcome = LoginOutcome::UnknownUser;
  int language = 0;
  int group = 0;
  QString persId;
  QString recNum;
};

LoginResult CheckLogin(const QString& userName, const QString& password, const CServiceAccount& service);

// The message a refused log-in shows; empty for a log-in that passed.
QString LoginMessage(LoginOutcome outcome);

// The first start of the program's own database: when no user and no
// service account exist, creates the service account "Service" and returns
// its new password, which is shown once and stored nowhere. Empty otherwise.
QString CreateServiceAccountOnFirstStart();

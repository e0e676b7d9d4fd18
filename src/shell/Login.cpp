/*
 * Decides a log-in in stages, first against the service account and then against the user's row in
 * table Password; the first stage that settles the outcome returns. A fresh result already says
 * UnknownUser, so the early returns for a missing or disabled user set nothing. LoginMessage turns
 * a refusal into the text to show.
 */
#include "shell/Login.h"

#include "common/data/DbTable.h"
#include "common/data/PasswordDigest.h"
#include "common/format/TextUtil.h"

namespace {
// The group's Limit, or -1 when the table or the group row is missing.
int GroupLimit(int group)
{
  CDbTable groups;
  if (!groups.Open(QStringLiteral("Passgrp")) || !groups.SeekInt(group))
    return -1;
  return LeadingInt(groups.GetField(QStringLiteral("Limit")));
}

QString TrimmedRight(QString text)
{
  while (!text.isEmpty() && text.back() == QLatin1Char(' '))
    text.chop(1);
  return text;
}
} // namespace

LoginResult CheckLogin(const QString& userName, const QString& password, const CServiceAccount& service)
{
  LoginResult result;
  if (service.Matches(userName, password)) {
    result.outcome = LoginOutcome::ServiceAccount;
    // The service account gets group 1 directly; neither Password nor Passgrp is read for it.
    result.group = 1;
    return result;
  }
  CDbTable users;
  if (!users.Open(QStringLiteral("Password")) || !users.Seek(userName)
      || !users.GetField(QStringLiteral("Enabled")).startsWith(QLatin1Char('T')))
    return result;
  // The stored digest may be padded with blanks, which would make an equal digest look different,
  // so they are cut before comparing.
  if (HashPassword(password) != TrimmedRight(users.GetField(QStringLiteral("Password")))) {
    result.outcome = LoginOutcome::WrongPassword;
    return result;
  }
  result.language = LeadingInt(users.GetField(QStringLiteral("Lang")));
  result.group = LeadingInt(users.GetField(QStringLiteral("Group")));
  result.persId = users.GetField(QStringLiteral("PersId"));
  result.recNum = users.GetField(QStringLiteral("rec_num"));
  // A Limit of 2 refuses the log-in even though the password matched; the user's fields are filled
  // in by then.
  result.outcome = GroupLimit(result.group) == 2 ? LoginOutcome::NoRights : LoginOutcome::User;
  return result;
}

QString LoginMessage(LoginOutcome outcome)
{
  switch (outcome) {
  case LoginOutcome::UnknownUser:
    return QStringLiteral("Die Person ist dem System nicht bekannt.");
  case LoginOutcome::WrongPassword:
    return QStringLiteral("Das eingegebene Paßwort ist falsch.");
  case LoginOutcome::NoRights:
    return QStringLiteral("Dieser Account verfügt nicht über die erforderlichen Rechte!");
  default:
    return QString();
  }
}

QString CreateServiceAccountOnFirstStart()
{
  if (CServiceAccount::Load().IsConfigured())
    return QString();
  CDbTable users;
  // A single user row is enough to end here without a new account.
  if (users.Open(QStringLiteral("Password")) && users.First())
    return QString();
  return CServiceAccount::Create(QStringLiteral("Service"));
}

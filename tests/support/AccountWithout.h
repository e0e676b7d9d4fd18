#pragma once
// The program's connection opened anew as an account of its own that has
// every right on the test's database but those taken (say INSERT and
// UPDATE), as an administrator may set an account up; the connection of
// before is opened again at the end.

#include <QString>
#include <QStringList>

class AccountWithout {
public:
  explicit AccountWithout(const QStringList& taken);
  ~AccountWithout();
  AccountWithout(const AccountWithout&) = delete;
  AccountWithout& operator=(const AccountWithout&) = delete;

private:
  QString m_before; // the connection string
  QString m_user;
};

#pragma once
// The users of the program (table Password) as the user administration and
// the change of the own password read and write them. Passwords are kept
// only as the server's digest; a clear text is hashed and then forgotten.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// One user's row, as the user administration shows it.
struct UserAccount {
  QString user;
  int group = 0;          // Passgrp sgroup
  QString persId;         // PersStam FileNr of the person the user is
  int language = 0;       // 0 German, 1 .. 5 Lang1 .. Lang5
  int level = 1;          // approval level 1 .. 5
  int levelType = 0;      // 0 lower levels only, 1 up to the own level
  bool directStore = false;
  bool reception = false;
  bool access = false;
};

// The users' names in the order of User, trailing blanks cut.
QStringList UserNames();
// The user's row and its stored digest as read; false when there is none.
bool ReadUserAccount(const QString& name, UserAccount& account, QString& storedDigest);

// What the password edits show for a stored digest: the digest of the
// digest (trailing blanks cut), padded with blanks to the stored length.
QString PasswordPlaceholder(const QString& storedDigest);

// The names of the "LANGUAGE" row of StaticID: Text, then Lang1 .. Lang5,
// trailing blanks cut (empty where the row or a cell is missing).
std::array<QString, 6> LanguageNames();
// The highest n of 1 .. 5 whose name equals the chosen one, else 0.
int LanguageNumber(const std::array<QString, 6>& names, const QString& chosen);

// The names of the rights groups, by name.
QStringList PasswordGroupNames();
// The group's name in Passgrp; empty when there is no such group.
QString PasswordGroupName(int group);
// The number of the group of that name; 0 when there is none.
int PasswordGroupNumber(const QString& name);

// A person of the user's choice list.
struct PersonChoice {
  QString fileNr;
  QString name;
};
// Every person, by name.
std::vector<PersonChoice> PersonChoices();
// Whether the person may use the web terminal (offline is 0); nothing when
// there is no such person.
std::optional<bool> PersonWebTerminal(const QString& fileNr);

// A save of the user administration.
struct UserSaveRequest {
  UserAccount account;      // persId empty: the user's person stays as it is
  QString listName;         // the user list's name of the user; ignored when adding
  bool adding = false;
  bool passwordChanged = false;
  QString password;
  QString confirmation;
  bool webTerminal = false;
};

enum class UserSaveOutcome {
  Saved,
  Mismatch,        // password and confirmation differ
  NoTable,         // the table cannot be used, or the row cannot be written
  NotFound,        // the user of the list is gone
  EmptyName,
  NameTaken,       // another user has that name
  EmptyPassword,   // a new user, or a changed password, without one
  NoGroup,         // the chosen password group does not exist
};

// Writes the user's row in one statement: the digest only for a new user
// or a changed password (trailing blanks cut), Enabled "T" only for a new
// user. Then marks the person's web-terminal permission.
UserSaveOutcome SaveUserAccount(const UserSaveRequest& request);
QString UserSaveMessage(UserSaveOutcome outcome);

// Deletes the user's row; false when there is none.
bool DeleteUserAccount(const QString& name);

enum class PasswordChangeOutcome {
  Changed,
  Mismatch,        // new password and confirmation differ
  EmptyPassword,
  NoTable,         // the table cannot be used, or the digest cannot be written
  NoAccount,
  WrongPassword,
};

// Replaces the user's digest by that of the new password, as typed, after
// the current password was proven. Enabled is left as it is.
PasswordChangeOutcome ChangeOwnPassword(const QString& user, const QString& current, const QString& newPassword,
                                        const QString& confirmation);
QString PasswordChangeMessage(PasswordChangeOutcome outcome);

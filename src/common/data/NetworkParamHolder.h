#pragma once
// The connection settings: the database position (the line after "[SQLDB]"
// of Quorvalis.ini in the configuration folder), the booking, BDE and
// database servers of "serverpara.txt" in the working folder, and the mail
// and web server rows of GeneralOptions. The mail dispatch builds one to
// learn the mail server; the network dialog derives from it and saves it.

#include <QString>
#include <array>

class CNetworkParamHolder {
public:
  // Loads every value; missing files and rows read as empty.
  CNetworkParamHolder();
  virtual ~CNetworkParamHolder() = default;

  // The database position; empty when the file or the section is missing.
  static QString ReadIniLine();
  // Replaces the database position and keeps every other line as it was
  // (bytes and line ends); adds the section at the end when it is missing.
  static bool WriteIniLine(const QString& line);
  static QString IniPath();

  // Writes the parameter file, the six rows (the password enciphered) and
  // the database position.
  bool Save() const; // false when the parameter file or a value could not be written

  // Booking server, BDE and database server: address and port of each.
  std::array<QString, 6> m_serverParams;
  QString m_strDatabasePosition;
  QString m_strMailServer;
  QString m_strMailPort;
  QString m_strMailUser;
  QString m_strMailPassword;  // in the clear in memory only
  QString m_strSender;        // "absender"
  QString m_strWebServer;
  // The stored password did not decipher (another installation's key, a
  // damaged row): it reads empty, and the dialog says so.
  bool m_bPasswordUnreadable = false;
};

// The parameter file's tokens: each followed by a blank, "_" for an empty
// one or one that begins with a blank, so that the positions hold.
QString ServerParamText(const std::array<QString, 6>& values);
std::array<QString, 6> ParseServerParams(const QString& text);

#pragma once
// The modem settings of the workstation: the file db/modem.set under the
// data folder, one record of 450 bytes without header: fifteen fields of 30
// bytes, each a Windows-1252 text ended by a zero byte. Fields 13 and 14 are
// reserved and written back as read. The dialog edits the texts; the modem
// transport reads commands, numbers and the dial string by the rules below.

#include <QByteArray>
#include <QString>

class CModemSettings {
public:
  enum Field {
    Init1,
    Init2,
    Init3,
    DialPrefix,
    DialSuffix,
    AbortCommand,
    HangUp,
    ConnectTimeout,
    RetryPause,
    RetryCount,
    WaitTime,
    DialCommand,
    EscapeSequence,
  };
  static constexpr int kFieldSize = 30;
  static constexpr int kFieldsInUse = 13;
  static constexpr int kRecordSize = 450;
  static constexpr int kMaxTextLength = 28;

  // Takes the bytes the file has (at most 450); the rest of the record keeps
  // what it held. False when the file cannot be read.
  bool Load(const QString& path);
  // Writes all 450 bytes; false when the file cannot be written.
  bool Save(const QString& path) const;

  // The field's bytes up to its zero byte, or all 30 when it has none.
  QByteArray Raw(Field field) const;
  QString Text(Field field) const;
  // Stores at most 28 characters and the zero byte; the bytes after that
  // zero byte stay as they were.
  void SetText(Field field, const QString& text);
  // As C's atoi reads the field: 0 for an empty or non-numeric one.
  int Number(Field field) const;

  // A command whose first byte is a zero byte or a blank is not sent.
  bool IsEmptyCommand(Field field) const;
  // The bytes to send. In the three initialisation commands, DialSuffix and
  // HangUp the first "^M" becomes a carriage return that ends the command;
  // the other fields are sent as stored.
  QByteArray Command(Field field) const;
  // DialPrefix, DialCommand, the number (Telephon up to its first blank
  // after the first character) and DialSuffix.
  QByteArray DialString(const QString& telephon) const;

  const QByteArray& Bytes() const { return m_record; }

private:
  QByteArray m_record = QByteArray(kRecordSize, '\0');
};

// db/modem.set under the data folder: one file for the dialog and the transport.
QString ModemSettingsPath();

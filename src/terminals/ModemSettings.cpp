/*
 * Keeps the modem settings as one fixed record in memory. Load and Save move it between file and
 * memory, SetText changes a field in place, and the readers cut their field out at its index times
 * 30. Each write into the record replaces as many bytes as it brings, which keeps the field
 * offsets valid.
 */
#include "terminals/ModemSettings.h"

#include "common/format/TextUtil.h"
#include "platform/TextCodec.h"
#include "terminals/TermShell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool CModemSettings::Load(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray bytes = file.read(kRecordSize);
  // A file of 100 bytes replaces bytes 0 to 99 and leaves the other 350, so the record keeps its
  // length.
  m_record.replace(0, bytes.size(), bytes);
  return true;
}

bool CModemSettings::Save(const QString& path) const
{
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(m_record) == kRecordSize;
}

QByteArray CModemSettings::Raw(Field field) const
{
  const QByteArray bytes = m_record.mid(field * kFieldSize, kFieldSize);
  const qsizetype end = bytes.indexOf('\0');
  return end < 0 ? bytes : bytes.left(end);
}

QString CModemSettings::Text(Field field) const { return FromCp1252(Raw(field)); }

void CModemSettings::SetText(Field field, const QString& text)
{
  // With one byte a character, 28 characters and the zero byte take 29 of the field's 30 bytes, so
  // the next field is not touched.
  const QByteArray bytes = ToCp1252(text.left(kMaxTextLength)) + '\0';
  m_record.replace(field * kFieldSize, bytes.size(), bytes);
}

int CModemSettings::Number(Field field) const { return LeadingInt(Text(field)); }

bool CModemSettings::IsEmptyCommand(Field field) const
{
  const char first = m_record.at(field * kFieldSize);
  return first == '\0' || first == ' ';
}

QByteArray CModemSettings::Command(Field field) const
{
  QByteArray command = Raw(field);
  const bool endsAtCaretM =
    field == Init1 || field == Init2 || field == Init3 || field == DialSuffix || field == HangUp;
  const qsizetype caret = endsAtCaretM ? command.indexOf("^M") : -1;
  // "ATZ^M~~" becomes "ATZ" and a carriage return; what follows the mark is dropped.
  if (caret >= 0)
    command = command.left(caret) + '\r';
  return command;
}

QByteArray CModemSettings::DialString(const QString& telephon) const
{
  // The search starts at index 1, so a leading blank stays part of the number: " 0123 45" gives "
  // 0123".
  const qsizetype blank = telephon.indexOf(QLatin1Char(' '), 1);
  const QString number = blank < 0 ? telephon : telephon.left(blank);
  return Command(DialPrefix) + Command(DialCommand) + ToCp1252(number) + Command(DialSuffix);
}

QString ModemSettingsPath() { return TermDataFolder() + QStringLiteral("/db/modem.set"); }

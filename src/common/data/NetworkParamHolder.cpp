/*
 * Gathers the connection settings from the parameter file, the GeneralOptions rows and the ini
 * file into plain members, and writes them back. The constructor loads everything; Save writes the
 * members as they then stand, so a derived class changes them in between. Both files are written
 * as Windows-1252 through QSaveFile, which replaces the old file only at commit. The ini line can
 * also be read and written without an object.
 */
#include "common/data/NetworkParamHolder.h"

#include "common/data/DatabaseStartup.h"
#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/data/SecretCipher.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
const QString kParamFile = QStringLiteral("serverpara.txt");
const QByteArray kSection = QByteArrayLiteral("[SQLDB]");

QString Take(CDbTable& table, const char* key)
{
  return table.Seek(QLatin1String(key)) ? table.GetField(QStringLiteral("buffer")) : QString();
}

// The file's lines, each with its own line end (the last one may have none).
QList<QByteArray> LinesWithEnds(const QByteArray& data)
{
  // Joined again, the pieces give the same bytes, which WriteIniLine relies on: "a\r\nb" becomes
  // "a\r\n" and "b".
  QList<QByteArray> lines;
  qsizetype start = 0;
  while (start < data.size()) {
    const qsizetype end = data.indexOf('\n', start);
    const qsizetype next = end < 0 ? data.size() : end + 1;
    lines.append(data.mid(start, next - start));
    start = next;
  }
  return lines;
}

QByteArray LineEndOf(const QByteArray& data) { return data.contains("\r\n") ? "\r\n" : "\n"; }

// A line's own end: none for a last line without one.
QByteArray EndOf(const QByteArray& line)
{
  return line.endsWith("\r\n") ? QByteArray("\r\n") : line.endsWith('\n') ? QByteArray("\n") : QByteArray();
}
} // namespace

QString ServerParamText(const std::array<QString, 6>& values)
{
  QString text;
  // The position alone tells what a token is, so none may drop out: "srv", "80", "" begins as "srv
  // 80 _ ". A value must hold no white space further in, as ParseServerParams splits there.
  for (const QString& value : values)
    text += (value.isEmpty() || value.startsWith(QLatin1Char(' ')) ? QStringLiteral("_") : value)
            + QLatin1Char(' ');
  return text;
}

std::array<QString, 6> ParseServerParams(const QString& text)
{
  std::array<QString, 6> values;
  const QStringList tokens = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  // Missing tokens leave the rest empty, and those after the sixth are ignored.
  for (std::size_t k = 0; k < values.size() && k < std::size_t(tokens.size()); ++k)
    values[k] = tokens[qsizetype(k)];
  return values;
}

CNetworkParamHolder::CNetworkParamHolder()
{
  QFile file(kParamFile);
  if (file.open(QIODevice::ReadOnly))
    m_serverParams = ParseServerParams(DecodeExternalText(file.readAll()));
  CDbTable table;
  if (table.Open(QStringLiteral("GeneralOptions"))) {
    m_strMailUser = Take(table, "mailserver_user");
    const std::optional<QString> password = DecipherSecret(Take(table, "mailserver_pass"));
    m_strMailPassword = password.value_or(QString());
    m_bPasswordUnreadable = !password;
    m_strMailServer = Take(table, "mailserver");
    m_strMailPort = Take(table, "mailserver_port");
    m_strSender = Take(table, "absender");
    m_strWebServer = Take(table, "webserver");
  }
  m_strDatabasePosition = ReadIniLine();
}

QString CNetworkParamHolder::IniPath() { return ConfigFolder() + QStringLiteral("/Quorvalis.ini"); }

QString CNetworkParamHolder::ReadIniLine() { return ReadIniDatabaseLine(IniPath()).value_or(QString()); }

bool CNetworkParamHolder::WriteIniLine(const QString& line)
{
  QFile old(IniPath());
  const QByteArray data = old.open(QIODevice::ReadOnly) ? old.readAll() : QByteArray();
  // Closed before the commit below replaces it, which Windows can refuse while the file is open.
  old.close();
  QList<QByteArray> lines = LinesWithEnds(data);
  const QByteArray text = ToCp1252(line);
  const QByteArray lineEnd = LineEndOf(data);
  qsizetype section = 0;
  while (section < lines.size() && !lines[section].contains(kSection))
    ++section;
  // The line after the section is the position, whatever it holds. Otherwise the section is the
  // last line or missing, where section equals the line count: a file of just "[SQLDB]" gets a
  // line end and then the text, an empty one gets both lines.
  if (section + 1 < lines.size()) {
    lines[section + 1] = text + EndOf(lines[section + 1]);
  } else {
    // Appended lines start on a line of their own.
    if (!lines.isEmpty() && EndOf(lines.last()).isEmpty())
      lines.last() += lineEnd;
    if (section == lines.size())
      lines.append(kSection + lineEnd);
    lines.append(text + lineEnd);
  }
  QDir().mkpath(ConfigFolder());
  QSaveFile file(IniPath());
  if (!file.open(QIODevice::WriteOnly))
    return false;
  // A failed write is remembered by QSaveFile and makes commit return false.
  file.write(lines.join());
  return file.commit();
}

bool CNetworkParamHolder::Save() const
{
  QSaveFile file(kParamFile);
  bool stored = file.open(QIODevice::WriteOnly);
  if (stored) {
    file.write(ToCp1252(ServerParamText(m_serverParams)));
    stored = file.commit();
  }
  // The call stands before "&& stored" here and below, so that a failure does not keep the later
  // values from being written.
  stored = WriteGeneralOption(QStringLiteral("mailserver_user"), m_strMailUser) && stored;
  // Without a key nothing readable is stored, and an unreadable password
  // stays until a new one is typed: the old row stays in both cases.
  const QString password = EncipherSecret(m_strMailPassword);
  // Equal emptiness means the enciphering worked or there was nothing to encipher, so clearing a
  // readable password writes an empty row. Whoever takes in a new password must also reset
  // m_bPasswordUnreadable, or the old row stays.
  if (password.isEmpty() == m_strMailPassword.isEmpty() && !m_bPasswordUnreadable)
    stored = WriteGeneralOption(QStringLiteral("mailserver_pass"), password) && stored;
  stored = WriteGeneralOption(QStringLiteral("mailserver"), m_strMailServer) && stored;
  stored = WriteGeneralOption(QStringLiteral("mailserver_port"), m_strMailPort) && stored;
  stored = WriteGeneralOption(QStringLiteral("absender"), m_strSender) && stored;
  stored = WriteGeneralOption(QStringLiteral("webserver"), m_strWebServer) && stored;
  return WriteIniLine(m_strDatabasePosition) && stored;
}

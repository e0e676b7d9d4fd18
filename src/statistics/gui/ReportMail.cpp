/*
 * Supplies the mail dialog with data and texts, without keeping any state between calls.
 * ReadMailSettings fetches the stored rows and MailSettingsProblem judges them, returning a
 * message for the user or an empty string. ReportHtml and EncodeMailSubject turn a block and its
 * title into what the mail carries, both by way of Windows-1252 bytes. MailFailureText words an
 * outcome for the window and the journal.
 */
#include "statistics/gui/ReportMail.h"

#include "common/data/Database.h"
#include "platform/TextCodec.h"
#include "reports/TestDoc.h"

#include <algorithm>

namespace {
// Compared with the whole cell, so the trailing blank counts.
const QString kWeekSumLabel = QStringLiteral("Wochensumme: ");
// An empty cell: a white underscore keeps the cell's frame in every mail reader.
const QString kEmptyCell = QStringLiteral("<font color=\"#FFFFFF\">_</font>");
// The longest run of bytes one RFC 2047 word carries: 56 Base64 letters, and
// with "=?windows-1252?B?" and "?=" the word's limit of 75 characters.
constexpr qsizetype kEncodedWordBytes = 42;

// Goes through the text once, character by character, so the ampersands it adds are not escaped
// again: "a<b&c" becomes "a&lt;b&amp;c".
QString Escaped(const QString& text)
{
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
    case '<': out += QStringLiteral("&lt;"); break;
    case '>': out += QStringLiteral("&gt;"); break;
    case '&': out += QStringLiteral("&amp;"); break;
    case '"': out += QStringLiteral("&quot;"); break;
    default: out += c;
    }
  }
  return out;
}

QString CellText(const QString& text) { return text.isEmpty() ? kEmptyCell : Escaped(text); }

QString Align(const CReportColumn& column) { return column.m_bRightAlign ? QStringLiteral("RIGHT") : QStringLiteral("LEFT"); }

QString StepText(MailStep step)
{
  switch (step) {
  case MailStep::File: return QStringLiteral("Berichtsdatei");
  case MailStep::Connect: return QStringLiteral("Verbindung");
  case MailStep::Sender: return QStringLiteral("Absender");
  case MailStep::Recipient: return QStringLiteral("Empfänger");
  case MailStep::Data: return QStringLiteral("Daten");
  case MailStep::DataEnd: return QStringLiteral("Datenende");
  case MailStep::Cancelled: return QStringLiteral("abgebrochen, nicht versucht");
  }
  return QString();
}
} // namespace

// The whole text must be a number once outer blanks are cut: " 25 " gives 25, while an empty text,
// "25a" and "70000" give 0, which MailSettingsProblem reports.
int MailSettings::PortNumber() const
{
  bool ok = false;
  const int number = port.trimmed().toInt(&ok);
  return ok && number >= 1 && number <= 65535 ? number : 0;
}

MailSettings ReadMailSettings()
{
  MailSettings settings;
  Snapshot rows;
  if (!theDatabase.Query(QStringLiteral("SELECT id, buffer FROM generaloptions"
                                        " WHERE id IN ('mailserver', 'mailserver_port', 'mailserver_user')"
                                        " ORDER BY rec_num"),
                         rows))
    return settings; // no table: nothing set
  // The first row of a key counts, as a seek on the key finds it.
  bool seen[3] = {false, false, false};
  // Both arrays run in the same order, so index k joins a key to the field it fills; a new key
  // needs an entry in each, and in seen and the query.
  QString* const values[3] = {&settings.server, &settings.port, &settings.sender};
  const char* const keys[3] = {"mailserver", "mailserver_port", "mailserver_user"};
  for (const auto& row : rows.rows) {
    const QString id = row[0].value_or(QString()).trimmed();
    for (int k = 0; k < 3; ++k) {
      // The id is compared without outer blanks and without regard to case, so padded or
      // differently written ids that the query returns still match.
      if (!seen[k] && id.compare(QLatin1String(keys[k]), Qt::CaseInsensitive) == 0) {
        seen[k] = true;
        *values[k] = row[1].value_or(QString());
      }
    }
  }
  return settings;
}

QString MailSettingsProblem(const MailSettings& settings)
{
  // The server is checked before the port, so only the first problem is named. An empty sender is
  // not reported.
  if (settings.server.trimmed().isEmpty())
    return QStringLiteral("Es ist kein Mailserver eingetragen (Netzwerkparameter).");
  if (settings.PortNumber() == 0)
    return QStringLiteral("Der Port des Mailservers \"%1\" liegt nicht zwischen 1 und 65535 (Netzwerkparameter).")
      .arg(settings.port);
  return QString();
}

QString MailFailureText(const QString& address, const MailOutcome& outcome)
{
  QString text = address + QStringLiteral(": ") + StepText(outcome.step);
  // Without a reply from the server the text ends after the step, as in "address: Verbindung".
  if (outcome.reply >= 100)
    text += QStringLiteral(", Antwort %1").arg(outcome.reply);
  return text;
}

QByteArray ReportHtml(const CTestDoc& document, const CReportRow& block)
{
  const QString title = Escaped(block.m_Header.m_strTitle);
  // The last column is included in the loops below, so it is held to the final index of the column
  // arrays.
  const int lastColumn = std::min(document.m_nLastColumn, CTestDoc::kColumns - 1);
  QString html = QStringLiteral("<html>\n<head>\n<title>%1</title>\n</head>\n<body>\n").arg(title);
  // The texts go in through one arg call, which fills all places at once. With chained calls, a
  // "%2" inside a title would be taken for a place to fill.
  html += QStringLiteral("<center><u><font size=+2>%1 %2 - %3\n</font></u></center>\n")
            .arg(title, Escaped(document.m_strFromText), Escaped(document.m_strToText));
  html += QStringLiteral("<TABLE style=\"border-collapse: collapse\" borderColor=#c0c0c0 cellSpacing=0 "
                         "borderColorDark=#ffffff cellPadding=2 width=\"100%\" bgColor=#ffffff "
                         "borderColorLight=#c0c0c0 border=1>\n");
  html += QStringLiteral("<b>%1</b>\n").arg(Escaped(block.m_strPersHead[CReportRow::NameLine]));
  html += QStringLiteral("<tr>");
  for (int c = 0; c <= lastColumn; ++c)
    html += QStringLiteral("<td ALIGN=CENTER><b>%1</b></td>").arg(Escaped(block.m_strHeadings[c]));
  html += QStringLiteral("</tr>");
  // The first column sets the number of lines. Where another column is shorter, value() yields an
  // empty text, which CellText turns into the empty cell.
  for (qsizetype line = 0; line < block.m_Cells[0].size(); ++line) {
    const bool weekSum = block.m_Cells[0][line] == kWeekSumLabel;
    html += QStringLiteral("<tr>");
    for (int c = 0; c <= lastColumn; ++c) {
      const QString cell = CellText(block.m_Cells[c].value(line));
      html += QStringLiteral("<td ALIGN=%1>%2</td>")
                .arg(Align(document.m_Columns[c]), weekSum ? QStringLiteral("<b>%1</b>").arg(cell) : cell);
    }
    html += QStringLiteral("</tr>");
  }
  // The row of totals is written only for a report with m_bFirm set; its cells are bold like those
  // of a week's sum.
  if (document.m_bFirm) {
    html += QStringLiteral("<tr>");
    for (int c = 0; c <= lastColumn; ++c)
      html += QStringLiteral("<td ALIGN=%1><b>%2</b></td>")
                .arg(Align(document.m_Columns[c]), CellText(block.m_strTotals[c]));
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table></body>\n");
  return ToCp1252(html);
}

QString EncodeMailSubject(const QString& subject)
{
  const QByteArray bytes = ToCp1252(subject);
  // Bytes below 0x80 are plain ASCII and need no encoding, so such a subject goes out unchanged.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return subject;
  QStringList words;
  // Windows-1252 uses one byte per character, so cutting every 42 bytes never splits one. A
  // subject of 100 bytes gives words of 42, 42 and 16 bytes.
  for (qsizetype at = 0; at < bytes.size(); at += kEncodedWordBytes)
    words += QStringLiteral("=?windows-1252?B?%1?=")
               .arg(QString::fromLatin1(bytes.mid(at, kEncodedWordBytes).toBase64()));
  // Mail readers drop the blank between two neighbouring encoded words, so it does not show up in
  // the subject.
  return words.join(QLatin1Char(' '));
}

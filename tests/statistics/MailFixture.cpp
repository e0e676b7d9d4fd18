/*
 * Builds report blocks by hand and takes received mails apart again for the mail tests.
 * FillWeekReport sets the columns and the period, then appends its blocks through AddWeekBlock; a
 * test may also call AddWeekBlock alone, but then has to set the last column itself.
 * DecodedAttachment goes the other way, from the raw mail to the bytes of its page.
 */
#include "MailFixture.h"

#include "SmtpPeers.h"
#include "reports/TestDoc.h"
#include "statistics/MimeMessage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

void AddWeekBlock(CTestDoc& doc, const QString& name, const QString& email, const QString& firstDay)
{
  doc.AddRow();
  // AddRow makes the new block the current one, so the reference must be taken after it.
  CReportRow& block = *doc.m_pCurRow;
  block.m_Header.m_strTitle = QStringLiteral("Wochenliste");
  block.m_strPersHead[CReportRow::NameLine] = name;
  block.m_strEmail = email;
  block.m_strHeadings[0] = QStringLiteral("Datum");
  block.m_strHeadings[1] = QStringLiteral("Ist");
  block.m_strHeadings[2] = QStringLiteral("Saldo");
  block.m_Cells[0] = QStringList{firstDay, QStringLiteral("Di"), QStringLiteral("Wochensumme: ")};
  block.m_Cells[1] = QStringList{QStringLiteral("8:15"), QString(), QStringLiteral("8:15")};
  block.m_Cells[2] = QStringList{QStringLiteral("0:15"), QStringLiteral("-0:30"), QString()};
  block.m_strTotals[0] = QStringLiteral("Summe");
  block.m_strTotals[1] = QStringLiteral("8:15");
}

void FillWeekReport(CTestDoc& doc, bool firm)
{
  // This is the index of the last column, so 2 means three columns.
  doc.m_nLastColumn = 2;
  doc.m_Columns[1].m_bRightAlign = true;
  doc.m_Columns[2].m_bRightAlign = true;
  doc.m_strFromText = QStringLiteral("03.06.24");
  doc.m_strToText = QStringLiteral("09.06.24");
  doc.m_bFirm = firm;
  AddWeekBlock(doc, QStringLiteral("Müller & Söhne, Anna"), QStringLiteral("anna@example.test  "),
               QStringLiteral("Mo 03.06."));
  AddWeekBlock(doc, QStringLiteral("Lehmann, Lena"), QStringLiteral("   "), QStringLiteral("Mo 03.06."));
  AddWeekBlock(doc, QStringLiteral("Bauer, Bert"), QStringLiteral("bert@example.test"), QStringLiteral("Mo 03.06."));
  AddWeekBlock(doc, QStringLiteral("Bauer, Bert"), QStringLiteral("bert@example.test"), QStringLiteral("Mo 10.06."));
  AddWeekBlock(doc, QStringLiteral("Ohnemail, Otto"), QString(), QStringLiteral("Mo 03.06."));
}

QByteArray DecodedAttachment(const ReceivedMail& mail, QString* name)
{
  QTemporaryDir folder;
  QFile file(folder.filePath(QStringLiteral("received.eml")));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(mail.content);
  // Closing writes the buffered bytes out before the reader opens the file by name.
  file.close();
  CMimeMessage reader;
  EXPECT_EQ(reader.Open(file.fileName()), 0);
  EXPECT_EQ(reader.Parse(), 0);
  EXPECT_EQ(reader.GetPartCount(), 1);
  // EXPECT does not stop the function, so this return keeps FoundPart from being asked for a part
  // that is not there.
  if (reader.GetPartCount() != 1)
    return QByteArray();
  if (name)
    *name = reader.FoundPart(0)->name;
  EXPECT_EQ(reader.FoundPart(0)->encoding, MimeBase64);
  const QString target = folder.filePath(QStringLiteral("part"));
  EXPECT_EQ(reader.ExtractPart(0, target), 0);
  QFile part(target);
  return part.open(QIODevice::ReadOnly) ? part.readAll() : QByteArray();
}

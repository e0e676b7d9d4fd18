/*
 * Loads the shared options into members through one open table and writes them back one key at a
 * time. The constructor seeks key after key, so a missing table or row leaves the member at its
 * initial value. The RFID reader takes another path: it is kept in the application profile, not in
 * the database. Loading and saving both bring g_bVacationInHours into line with the vacation
 * member.
 */
#include "common/data/GeneralOptionsHolder.h"

#include "common/data/DbTable.h"
#include "common/data/GeneralOptions.h"
#include "common/data/Globals.h"
#include "common/format/TextUtil.h"
#include "platform/Profile.h"

namespace {
const QString kReaderKey = QStringLiteral("Settings/UsbRfidReader");

// The value of a key when its row exists.
bool Take(CDbTable& table, const char* key, QString& value)
{
  if (!table.Seek(QLatin1String(key)))
    return false;
  value = table.GetField(QStringLiteral("buffer"));
  return true;
}

void Take(CDbTable& table, const char* key, int& value)
{
  // The text goes through a local so that a missing row keeps the caller's number.
  QString text;
  if (Take(table, key, text))
    value = LeadingInt(text);
}
} // namespace

CGeneralOptionsHolder::CGeneralOptionsHolder()
    : m_strFpAlg(QStringLiteral("10"))
{
  CDbTable table;
  if (table.Open(QStringLiteral("GeneralOptions"))) {
    Take(table, "calctstype", m_nCalcPeriodMode);
    Take(table, "calctsentry", m_strCalcPeriodEntry);
    QString vacation;
    if (Take(table, "VacationFo", vacation)) {
      m_nVacationInHours = LeadingInt(vacation);
      g_bVacationInHours = m_nVacationInHours != 0;
    }
    Take(table, "FONTSIZE", m_strFontSize);
    Take(table, "RFIDFormat", m_nRfidFormat);
    Take(table, "NMINUTE", m_strNMinute);
    Take(table, "MsgDelay", m_strMsgDelay);
    Take(table, "FPALG", m_strFpAlg);
    Take(table, "ARCHIVEDAT", m_nArchive);
  }
  m_strUsbRfidReader = ApplicationProfile()->value(kReaderKey).toString();
  if (m_strMsgDelay.isEmpty())
    m_strMsgDelay = QStringLiteral("2000");
}

bool CGeneralOptionsHolder::Save() const
{
  // The chain stops at the first failed write: if FONTSIZE fails, VacationFo is already stored and
  // the later keys keep their old rows.
  const bool stored = WriteGeneralOptionInt(QStringLiteral("VacationFo"), m_nVacationInHours)
                      && WriteGeneralOption(QStringLiteral("FONTSIZE"), m_strFontSize)
                      && WriteGeneralOptionInt(QStringLiteral("CalcTSType"), m_nCalcPeriodMode)
                      && WriteGeneralOptionInt(QStringLiteral("RFIDFormat"), m_nRfidFormat)
                      && WriteGeneralOption(QStringLiteral("MsgDelay"), m_strMsgDelay)
                      && WriteGeneralOption(QStringLiteral("CalcTSEntry"), m_strCalcPeriodEntry)
                      && WriteGeneralOptionInt(QStringLiteral("ARCHIVEDAT"), m_nArchive)
                      && WriteGeneralOption(QStringLiteral("NMINUTE"), m_strNMinute);
  if (stored)
    g_bVacationInHours = m_nVacationInHours != 0;
  // Written even when a database write failed, so a false result does not mean that nothing
  // changed.
  ApplicationProfile()->setValue(kReaderKey, m_strUsbRfidReader);
  return stored;
}

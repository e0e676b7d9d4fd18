#pragma once
// The general options that all workstations share, loaded at once: the
// locked calculation period, vacation in hours, the font size of the print
// views and the settings of the online terminals. Code that reads them builds
// one on the stack; the options dialog derives from it and saves it.

#include <QString>

class CGeneralOptionsHolder {
public:
  // Loads every value; missing rows leave the defaults. A stored
  // "VacationFo" also sets g_bVacationInHours.
  CGeneralOptionsHolder();
  virtual ~CGeneralOptionsHolder() = default;

  // Writes every value but the fingerprint algorithm, creating the table and
  // rows when missing; sets g_bVacationInHours.
  bool Save() const; // false when a value could not be written

  int m_nCalcPeriodMode = 0;      // "calctstype": 0 from a date, 1 the last n months
  QString m_strCalcPeriodEntry;   // "calctsentry": YYYYMMDD, or the months as typed
  int m_nVacationInHours = 0;     // "VacationFo"
  int m_nRfidFormat = 0;          // "RFIDFormat": 4-byte card coding
  int m_nArchive = 0;             // "ARCHIVEDAT"
  QString m_strFontSize;          // "FONTSIZE"
  QString m_strMsgDelay;          // "MsgDelay", "2000" when missing or empty
  QString m_strNMinute;           // "NMINUTE"
  QString m_strFpAlg;             // "FPALG", "10" when missing
  QString m_strUsbRfidReader;     // profile Settings/UsbRfidReader
};

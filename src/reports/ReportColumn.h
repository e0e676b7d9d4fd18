#pragma once
// One column of a list definition or export mask, as the column set-up
// reads it from the definition row and the field catalog ListFlds.

#include <QString>

struct CReportColumn {
  int m_nTable = -1;        // entry of the document's table list; -1 for a computed value ("NODB")
  int m_nWidth = 0;         // in characters
  int m_nCode = 0;          // the field code
  int m_nDepsNo = 0;        // 1, 2, ... for the second, third, ... column on Deps
  QString m_strField;       // the source column (catalog Field)
  QString m_strFormat;      // the first 15 characters of the format text, without trailing blanks
                            // ("#.##" for a number column without one)
  QString m_strCondition;   // characters 16 to 50 of the format text
  int m_nLine = 0;
  bool m_bRightAlign = false; // set by the day evaluator for numeric values

  // Format and condition from the definition's format text.
  void SetFormatText(const QString& text);
  // The format as a number, else its length, else the catalog's width.
  static int WidthOf(const QString& format, const QString& catalogLength);
};

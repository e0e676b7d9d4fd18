#pragma once
// An edit for a date typed as DD.MM.YY or DD.MM.YYYY (length 8) or only day
// and month, DD.MM. (length 6). Digits overwrite the places, the dots are
// written as the cursor reaches them, free places show "_". A year typed
// with four digits is kept whole, never cut to two.

#include "common/gui/EditTyping.h"
#include "common/gui/KitEdit.h"

class CDateEdit : public CKitEdit {
  Q_OBJECT
public:
  explicit CDateEdit(QWidget* parent = nullptr);

  // 8 for DD.MM.YY (typing takes DD.MM.YYYY too); 6, the short form, shows
  // day and month only.
  int m_nLength = 6;

  // The stored date (YYYYMMDD) of the text; empty while incomplete or
  // impossible. The short form's year is 2000.
  QString GetDate() const;
  void SetDate(const QString& date);
  // Step the shown date by one day; return the new text.
  QString IncrementDay();
  QString DecrementDay();
  // 1 Sunday .. 7 Saturday of GetDate, with the German name into pName.
  int GetWeekday(QString* pName = nullptr) const;

protected:
  void OnKeyDown(QKeyEvent* event) override;
  void OnChar(QChar ch, QKeyEvent* event) override;
  int ClickPlace(int place) const override;

private:
  bool IsLongForm() const { return m_nLength > 6; }
  FixedLayout Layout() const;

  int m_nCursor = 0;
};

#pragma once
// An edit for a date typed as DD.MM.YY (length 8) or only day and month,
// DD.MM. (length 6). Digits overwrite the places, the dots are written as
// the cursor reaches them, free places show "_"; typing stops at the end
// of the layout. A point typed after a day or month of one digit ends it
// ("1.1.89" shows "01.01.89"). The long form takes a year of four digits
// as well (DD.MM.YYYY), so that a year typed whole is never cut to another.
// Entering the field puts the cursor on the first free place (a full date
// is selected); a selection, Delete and Backspace work as in any edit,
// and typing over a selection replaces it.

#include "common/gui/EditTyping.h"
#include "common/gui/KitEdit.h"

class CGridBase;

class CDateEdit : public CKitEdit {
  Q_OBJECT
public:
  explicit CDateEdit(QWidget* parent = nullptr);

  // 8 for DD.MM.YY (typing takes DD.MM.YYYY too); 6, the short form,
  // shows day and month only.
  int m_nLength = 6;

  // The stored date (YYYYMMDD) of the text; empty while incomplete or
  // impossible. The short form's year is 2000. While the text shows the
  // date set, that date whole (DateFieldDate); once it showed another
  // text, the text's own date.
  QString GetDate() const;
  void SetDate(const QString& date);
  // Step the shown date by one day; return the new text.
  QString IncrementDay();
  QString DecrementDay();
  // 1 Sunday .. 7 Saturday of GetDate, with the German name into pName.
  int GetWeekday(QString* pName = nullptr) const;

  // Wide enough to show the longest date the field takes whole.
  QSize minimumSizeHint() const override;

protected:
  void focusInEvent(QFocusEvent* event) override;
  void OnKeyDown(QKeyEvent* event) override;
  void OnChar(QChar ch, QKeyEvent* event) override;
  int ClickPlace(int place) const override;

private:
  bool IsLongForm() const { return m_nLength > 6; }
  FixedLayout Layout() const;
  QString EmptyPattern() const;

  int m_nCursor = 0;
  QString m_setDate;  // the date SetDate showed, until the text changes
};

// The check on saving a date field: when its text is not one date (a
// blank field passes when blankAllowed), a message names the field by its
// label, the field gets the focus, and the answer is true.
bool RefuseUnreadableDate(CDateEdit& edit, bool blankAllowed);

// A grid's date cells take a date as the long date edit does (DD.MM.YY or
// DD.MM.YYYY, read by DateEditTextToDate).
inline const QString kDateCellMask = QStringLiteral("99.99.9999");
// The same check for a date cell, blank allowed: the message names the
// cell's column by its heading. The caller makes the cell current or
// shows it again as stored.
bool RefuseUnreadableDateCell(const CGridBase& grid, int col, int row);

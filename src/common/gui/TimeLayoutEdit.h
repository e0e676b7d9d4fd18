#pragma once
// What the time edits share: a fixed layout with "_" for free places and a
// separator that the cursor jumps over, typing that overwrites digits, and
// the empty pattern shown when an empty field gets the focus. A double
// click selects the whole time, so that a time typed then goes in from
// its first place ("1:00" is 1:00, not 0:10 in the minutes).

#include "common/gui/EditTyping.h"
#include "common/gui/KitEdit.h"

class CTimeLayoutEdit : public CKitEdit {
  Q_OBJECT
public:
  explicit CTimeLayoutEdit(QWidget* parent = nullptr);

protected:
  virtual TimeLayout Layout() const = 0;
  // Whether every key-down is told to the parent (notice 2000 with the
  // key's virtual-key code), so that dialogs can react to arrow, page and
  // function keys in time fields.
  virtual bool SendsKeyNotice() const = 0;

  void OnKeyDown(QKeyEvent* event) override;
  void OnChar(QChar ch, QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  int ClickPlace(int place) const override;
  bool SelectsAllOnDoubleClick() const override { return true; }

private:
  int m_nCursor = 0;  // taken from the selection start at every key
};

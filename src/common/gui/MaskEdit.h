#pragma once
// Fixed-length fields for short codes and numbers kept in fixed-width text
// columns. While the field has the focus its free places show "_" and
// typing overwrites place by place; outside the focus it shows only what
// was typed. Entering it puts the cursor on the first free place (a full
// field is selected); Delete and Backspace empty places, and typing over
// a selection replaces it.

#include "common/gui/KitEdit.h"

class CMaskEdit : public CKitEdit {
  Q_OBJECT
public:
  explicit CMaskEdit(QWidget* parent = nullptr);

  int m_nLength = 3;  // the number of places, the width of the column edited

  // Shows the text without its trailing blanks.
  void SetText(const QString& text);
  void Clear();
  // The text without "_", padded with blanks to the length, ready for a
  // fixed-width column (a longer text comes back unchanged).
  QString GetText() const;
  static QString StripPlaceholders(const QString& text);

protected:
  void OnKeyDown(QKeyEvent* event) override;
  void OnChar(QChar ch, QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  int ClickPlace(int place) const override;

private:
  // Removes the selected characters; the rest closes up and is filled up
  // with "_" to the length.
  void RemoveSelection(QString& edited) const;
};

// A mask edit that takes digits (and the characters : ; < = > ? @).
class CDigitEdit : public CMaskEdit {
  Q_OBJECT
public:
  explicit CDigitEdit(QWidget* parent = nullptr);

protected:
  void OnChar(QChar ch, QKeyEvent* event) override;
};

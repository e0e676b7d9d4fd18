#pragma once
// An edit for a whole number whose magnitude may not exceed a maximum,
// with its own text and back colours. A character that would make the
// number too large is refused and the previous text comes back.

#include "common/gui/KitEdit.h"

#include <QColor>

class CNumberEdit : public CKitEdit {
  Q_OBJECT
public:
  explicit CNumberEdit(QWidget* parent = nullptr);

  int m_nMaximum = 40;  // the largest absolute value accepted
  int m_nWidth = 6;     // GetText pads to m_nWidth - 1 characters

  // The number of the text as "%d" padded with blanks ("7    "); an empty
  // or non-numeric text gives 0.
  QString GetText() const;
  // Shows the number in text, or nothing when it is 0.
  void SetNumberText(const QString& text);
  // Text and back colour while enabled; a disabled field is grey on the
  // button face.
  void SetColors(const QColor& text, const QColor& back);

protected:
  void OnChar(QChar ch, QKeyEvent* event) override;
};

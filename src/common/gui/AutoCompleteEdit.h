#pragma once
// A free-text field that learns the words the user types and completes the
// word being typed from them; the completed part is selected, so that
// typing on replaces it. The word list lives as long as the field.

#include "common/gui/KitEdit.h"

#include <QStringList>

class CAutoCompleteEdit : public CKitEdit {
  Q_OBJECT
public:
  explicit CAutoCompleteEdit(QWidget* parent = nullptr);

  // True when the word was added or was already known; false for a word of
  // two characters or fewer, or when the list is full (129 words).
  bool AddWord(const QString& word);
  // Learns the last word of the field's text.
  void LearnLastWord();
  const QStringList& Words() const { return m_words; }

protected:
  void OnChar(QChar ch, QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  QStringList m_words;  // ascending, case-sensitive, without duplicates
};

/*
 * Completes the word at the end of a text field from a sorted list of words. A character first
 * goes through the base edit; a space or newline then stores the word just finished, and the first
 * stored word that starts with the word being typed supplies the selected rest. Losing the focus
 * stores the last word too.
 */
#include "common/gui/AutoCompleteEdit.h"

#include <algorithm>

namespace {
constexpr int kMaxWordsBeforeAdding = 128;

// The text after the last white-space character; the whole text when there
// is none or when the only one is the first character.
QString WordBeingTyped(const QString& text)
{
  for (qsizetype i = text.size() - 1; i > 0; --i)
    if (text[i].isSpace())
      return text.mid(i + 1);
  return text;
}
} // namespace

CAutoCompleteEdit::CAutoCompleteEdit(QWidget* parent)
    : CKitEdit(parent)
{
}

bool CAutoCompleteEdit::AddWord(const QString& word)
{
  // The size is tested before the insertion, so the list can grow to 129 words.
  if (word.size() <= 2 || m_words.size() > kMaxWordsBeforeAdding)
    return false;
  const auto place = std::lower_bound(m_words.begin(), m_words.end(), word);
  if (place == m_words.end() || *place != word)
    m_words.insert(place, word);
  return true;
}

void CAutoCompleteEdit::LearnLastWord()
{
  const QString trimmed = text().trimmed();
  if (trimmed.isEmpty())
    return;
  qsizetype start = trimmed.size();
  while (start > 0 && !trimmed[start - 1].isSpace())
    --start;
  AddWord(trimmed.mid(start));
}

void CAutoCompleteEdit::OnChar(QChar ch, QKeyEvent* event)
{
  CKitEdit::OnChar(ch, event);
  // Completing after Backspace would put back what was just deleted.
  if (ch == u'\b')
    return;
  if (ch == u' ' || ch == u'\n')
    LearnLastWord();
  const QString word = WordBeingTyped(text());
  // After a space the word is empty, and every known word would match it.
  if (word.isEmpty())
    return;
  const auto match = std::find_if(m_words.cbegin(), m_words.cend(),
                                  [&word](const QString& known) { return known.startsWith(word); });
  if (match == m_words.cend())
    return;
  const QString typed = text();
  setText(typed + match->mid(word.size()));
  setSelection(typed.size(), match->size() - word.size());
}

void CAutoCompleteEdit::focusOutEvent(QFocusEvent* event)
{
  CKitEdit::focusOutEvent(event);
  LearnLastWord();
}

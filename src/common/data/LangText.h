#pragma once
// Language texts: a window asks for a key of the table StaticID and, when
// the table holds it, shows the text of the current language instead of its
// own German text.

#include "common/data/DbTable.h"

#include <QString>
#include <optional>

class CLangText {
public:
  // Opens the given text table, StaticID when none is given. The language
  // is g_nLanguage as it stands now; later changes do not reach this object.
  explicit CLangText(const QString& tableName = QString());
  CLangText(const CLangText&) = delete;
  CLangText& operator=(const CLangText&) = delete;

  // Replaces the key in text by its text in the current language, without
  // trailing blanks; false leaves the text unchanged (no table, no key).
  // Answers are kept per language until the text table changes.
  bool Lookup(QString& text);

private:
  std::optional<QString> Read(const QString& key); // the text of the language, none when not found

  CDbTable m_table;
  int m_nLanguage;
};

// The text of key in the current language; fallback when there is none.
QString LangTextOr(const char* key, const QString& fallback);

#include "common/data/LangText.h"

#include "common/data/Globals.h"
#include "common/format/TextUtil.h"

#include <QHash>
#include <map>
#include <mutex>
#include <optional>

namespace {
// The answers of lookups, per language: windows ask for the same captions
// each time they are set up. An answer is kept until the text table changes.
struct CaptionCache {
  quint64 changes = 0;
  QHash<QString, std::optional<QString>> texts; // key as asked -> text, or none when not found
};

std::mutex g_cacheLock;
std::map<std::pair<QString, int>, CaptionCache> g_caches; // (table, language)
} // namespace

CLangText::CLangText(const QString& tableName)
    : m_nLanguage(g_nLanguage)
{
  m_table.Open(tableName.isEmpty() ? QStringLiteral("StaticID") : tableName);
}

bool CLangText::Lookup(QString& text)
{
  if (!m_table.Exists())
    return false;
  const quint64 changes = theDatabase.ChangeCount(m_table.TableName());
  const std::lock_guard guard(g_cacheLock);
  CaptionCache& cache = g_caches[{m_table.TableName(), m_nLanguage}];
  if (cache.changes != changes)
    cache = CaptionCache{changes, {}};
  auto known = cache.texts.constFind(text);
  if (known == cache.texts.cend()) {
    const std::optional<QString> found = Read(text);
    if (!m_table.QueryRan()) // a failure is not an answer to keep
      return false;
    known = cache.texts.insert(text, found);
  }
  if (!known->has_value())
    return false;
  text = **known;
  return true;
}

std::optional<QString> CLangText::Read(const QString& key)
{
  if (!m_table.Seek(key))
    return std::nullopt;
  QString text = key;
  if (m_nLanguage == 0)
    text = m_table.GetField(QStringLiteral("Text"));
  else if (m_nLanguage >= 1 && m_nLanguage <= 5)
    text = m_table.GetField(QStringLiteral("Lang%1").arg(m_nLanguage));
  return CutTrailingBlanks(text);
}

QString LangTextOr(const char* key, const QString& fallback)
{
  QString text = QString::fromLatin1(key);
  return CLangText().Lookup(text) ? text : fallback;
}

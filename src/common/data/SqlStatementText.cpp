/*
 * One scanner steps over quoted texts and comments and passes the remaining positions to the
 * checks, which build their answers from them. What an executable comment holds is scanned like
 * plain text, so its words and semicolons count.
 */
#include "common/data/SqlStatementText.h"

namespace {
// "/*!" and "/*M!" hide nothing: the server runs what they hold.
bool IsExecutableComment(const QString& sql, qsizetype k)
{
  // k is the position of the slash; the two characters after it are skipped.
  const QStringView rest = QStringView(sql).mid(k + 2);
  return rest.startsWith(u'!') || rest.startsWith(u"M!");
}

// Walks the statement and calls visit(position) for every character that is
// outside quotes and comments.
template <class Visit>
void ForEachPlainChar(const QString& sql, Visit visit)
{
  const qsizetype size = sql.size();
  qsizetype k = 0;
  while (k < size) {
    const QChar c = sql[k];
    const QChar next = k + 1 < size ? sql[k + 1] : QChar();
    if (c == u'\'' || c == u'"' || c == u'`') {
      // A doubled quote or an escaped one stays inside.
      for (++k; k < size && sql[k] != c; ++k)
        if (sql[k] == u'\\' && c != u'`')
          ++k;
      // In 'it''s' the first inner quote ends this literal and the second opens the next at once,
      // so nothing between them is visited. An unclosed quote can carry k past the end, which
      // simply ends the walk.
      ++k;
    } else if (c == u'#' || (c == u'-' && next == u'-')) {
      // The line feed itself is visited in the next round.
      while (k < size && sql[k] != u'\n')
        ++k;
    } else if (c == u'/' && next == u'*' && !IsExecutableComment(sql, k)) {
      const qsizetype end = sql.indexOf(QStringLiteral("*/"), k + 2);
      k = end < 0 ? size : end + 2;
    } else {
      visit(k);
      ++k;
    }
  }
}
} // namespace

bool IsSingleStatement(const QString& sql)
{
  bool ended = false;
  bool single = true;
  ForEachPlainChar(sql, [&](qsizetype k) {
    // After the first semicolon only blanks and more semicolons may follow: "a; ;" passes, "a; b"
    // does not.
    if (ended && !sql[k].isSpace() && sql[k] != u';')
      single = false;
    if (sql[k] == u';')
      ended = true;
  });
  return single;
}

bool IsSelectStatement(const QString& sql)
{
  QString plain;
  ForEachPlainChar(sql, [&](qsizetype k) { plain += sql[k]; });
  qsizetype k = 0;
  while (k < plain.size() && (plain[k].isSpace() || plain[k] == u'('))
    ++k;
  const QString rest = plain.mid(k);
  // The character after the six letters must end the word: "select*" passes, "selection" and
  // "select_x" do not.
  return rest.startsWith(QStringLiteral("select"), Qt::CaseInsensitive)
         && (rest.size() == 6 || !(rest[6].isLetterOrNumber() || rest[6] == u'_'));
}

bool IsPlainQuery(const QString& sql)
{
  // The words outside quotes and comments; a skipped literal parts words.
  QStringList words{QString()};
  qsizetype last = -1;
  ForEachPlainChar(sql, [&](qsizetype k) {
    const QChar c = sql[k];
    const bool inWord = c.isLetterOrNumber() || c == u'_' || c == u'$';
    if (!inWord || k != last + 1) {
      if (!words.last().isEmpty())
        words << QString();
    }
    if (inWord)
      words.last() += c.toUpper();
    last = k;
  });
  // Single blanks between and around the words make the forms match whole words only; a column
  // INTO_DATE does not count as INTO.
  const QString text = QLatin1Char(' ') + words.join(QLatin1Char(' ')) + QLatin1Char(' ');
  for (const char* form : {" INTO ", " FOR UPDATE ", " LOCK IN SHARE MODE ", " FOR SHARE "})
    if (text.contains(QLatin1String(form)))
      return false;
  return IsSelectStatement(sql);
}

qsizetype ParameterMarkers(const QString& sql)
{
  qsizetype markers = 0;
  ForEachPlainChar(sql, [&](qsizetype k) { markers += sql[k] == u'?' ? 1 : 0; });
  return markers;
}

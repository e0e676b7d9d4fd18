/*
 * Lets the database compute the digest in one bound query; a failed query, an empty result and a
 * NULL value all come back as an empty string.
 */
#include "common/data/PasswordDigest.h"

#include "common/data/Database.h"

QString HashPassword(const QString& clearText)
{
  Snapshot result;
  if (!theDatabase.QueryBound(QStringLiteral("SELECT PASSWORD(?)"), clearText, result) || result.rows.empty()
      || result.rows[0].empty())
    return QString();
  return result.rows[0][0].value_or(QString());
}

QString GetPasswordHash(QString clearText) { return HashPassword(clearText); }

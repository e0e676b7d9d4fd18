/*
 * Collects the server's variables and status values in one hash and compares them with what the
 * program needs. The findings have a fixed order: settings that cannot be read, then all unfit
 * settings together in one message, and a cluster node's readiness only when the settings fit.
 * Apart from that, the text of a server line is split into its entries here.
 */
#include "common/data/ServerCheck.h"

#include "common/data/Database.h"

#include <QHash>

namespace {
// Name and value rows of a SHOW statement (a node that is not ready still
// answers those), by lower-case name.
bool ReadShown(CDatabase& database, const QString& sql, QHash<QString, QString>& values, DbError& error)
{
  Snapshot rows;
  if (!database.Query(sql, rows, &error))
    return false;
  // Lower-case keys make the lookups independent of the server's spelling; a NULL value becomes an
  // empty text.
  for (const auto& row : rows.rows)
    values.insert(row[0].value_or(QString()).toLower(), row[1].value_or(QString()));
  return true;
}
} // namespace

QString CheckServer(CDatabase& database)
{
  QHash<QString, QString> value;
  DbError error;
  // A variable that the server does not have gives no row rather than an error. Without wsrep_on
  // the value is empty, cluster below is false and both cluster checks are skipped.
  if (!ReadShown(database,
                 QStringLiteral("SHOW GLOBAL VARIABLES WHERE Variable_name IN ('lower_case_table_names', "
                                "'character_set_server', 'collation_server', 'wsrep_on', 'wsrep_node_name', "
                                "'hostname', 'port', 'innodb_strict_mode')"),
                 value, error)
      || !ReadShown(database, QStringLiteral("SHOW GLOBAL STATUS LIKE 'wsrep_ready'"), value, error))
    return QStringLiteral("The database server's settings cannot be read: %1").arg(error.message);
  const QString name = QStringLiteral("%1 (%2, port %3)")
                         .arg(value.value(QStringLiteral("wsrep_node_name")), value.value(QStringLiteral("hostname")),
                              value.value(QStringLiteral("port")));
  const struct {
    const char* variable;
    const char* needed;
  } kNeeded[] = {{"lower_case_table_names", "1"},
                 {"character_set_server", "latin1"},
                 {"collation_server", "latin1_german1_ci"}};
  QStringList lacks;
  // These values must match exactly, case included. A server with lower_case_table_names at 0 adds
  // "lower_case_table_names=1 (it is 0)" to the message.
  for (const auto& needed : kNeeded) {
    const QString is = value.value(QLatin1String(needed.variable));
    if (is != QLatin1String(needed.needed))
      lacks << QStringLiteral("%1=%2 (it is %3)").arg(QLatin1String(needed.variable), QLatin1String(needed.needed), is);
  }
  // The other nodes replay a table's creation with the global setting, not
  // with the program's session: a strict node refuses the wide tables and
  // leaves the cluster.
  const bool cluster = value.value(QStringLiteral("wsrep_on")).compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
  const QString strict = value.value(QStringLiteral("innodb_strict_mode"));
  // Anything but OFF counts as strict, a missing value too.
  if (cluster && strict.compare(QLatin1String("OFF"), Qt::CaseInsensitive) != 0)
    lacks << QStringLiteral("innodb_strict_mode=OFF (it is %1)").arg(strict);
  if (!lacks.isEmpty())
    return QStringLiteral("The database server %1 must run with %2.").arg(name, lacks.join(QStringLiteral(", ")));
  // A missing status row reads as "unknown", so a cluster node that does not report its state is
  // refused as not ready.
  const QString ready = value.value(QStringLiteral("wsrep_ready"), QStringLiteral("unknown"));
  if (cluster && ready.compare(QLatin1String("ON"), Qt::CaseInsensitive) != 0)
    return QStringLiteral("The cluster node %1 is not ready (wsrep_ready is %2): it is not synced with the cluster.")
      .arg(name, ready);
  return {};
}

// Splits at bars outside braces and keeps the braces in the entry: "a|{b|c}|" gives "a" and
// "{b|c}". A brace left open holds the rest of the line together.
QStringList SplitServerList(const QString& line)
{
  QStringList servers;
  QString current;
  int depth = 0;
  for (const QChar c : line) {
    // A closing brace without an opening one leaves the depth at 0; a negative depth would keep
    // later bars from splitting.
    if (c == u'{')
      ++depth;
    else if (c == u'}' && depth > 0)
      --depth;
    if (c == u'|' && depth == 0) {
      servers << current.trimmed();
      current.clear();
    } else {
      current += c;
    }
  }
  servers << current.trimmed();
  // A null QString equals an empty one, so this drops the blank entries that doubled or trailing
  // bars leave.
  servers.removeAll(QString());
  return servers;
}

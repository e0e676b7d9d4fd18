#pragma once
// What the program needs of its database server, checked once a connection
// is open: table names folded to lower case, latin1 with the German
// collation as the defaults, and on a Galera cluster a node that is synced
// with the others (a node that is not serves stale data or refuses writes).

#include <QString>
#include <QStringList>

class CDatabase;

// Empty when the server fits; otherwise what it lacks, naming the server.
QString CheckServer(CDatabase& database);

// The databases that an ini line names: one data-source name or connection
// string, or several separated by "|" (a cluster's nodes, tried in order).
// A "|" inside braces belongs to its value (a password).
QStringList SplitServerList(const QString& line);

#include "common/data/Database.h"

#include "common/data/DatabaseStartup.h"
#include "common/data/OdbcStatement.h"
#include "common/format/TextUtil.h"
#include "platform/Journal.h"

#include <QRegularExpression>
#include <QVariant>
#include <algorithm>
#include <sqlext.h>
#include <sqlucode.h>
#include <utility>

CDatabase theDatabase;
bool g_bShowSqlErrors = false;

namespace {
// The parts "KEY=value" of a connection string; values in braces may hold ';'.
QStringList ConnectionParts(const QString& connect)
{
  QStringList parts;
  QString part;
  int braces = 0;
  for (QChar c : connect) {
    if (c == QLatin1Char('{'))
      ++braces;
    else if (c == QLatin1Char('}'))
      braces = std::max(0, braces - 1);
    if (c == QLatin1Char(';') && braces == 0) {
      parts << part;
      part.clear();
    } else {
      part += c;
    }
  }
  parts << part;
  parts.removeIf([](const QString& p) { return p.trimmed().isEmpty(); });
  return parts;
}

bool HasKey(const QString& part, std::initializer_list<const char*> keys)
{
  const QString key = part.section(QLatin1Char('='), 0, 0).trimmed();
  return std::any_of(keys.begin(), keys.end(),
                     [&](const char* k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; });
}

// The connection string with one setting replaced (keys: its names).
// A data-source name, or a whole connection string (it contains '=').
QString ConnectionOf(const QString& dataSource)
{
  return dataSource.contains(QLatin1Char('=')) ? dataSource : QStringLiteral("DSN=") + dataSource;
}

QString WithSetting(const QString& connect, std::initializer_list<const char*> keys, const QString& value)
{
  QStringList parts = ConnectionParts(connect);
  parts.removeIf([&](const QString& p) { return HasKey(p, keys); });
  parts << QString::fromLatin1(*keys.begin()) + QLatin1Char('=') + value;
  return parts.join(QLatin1Char(';'));
}

QString WithDatabase(const QString& connect, const QString& database)
{
  return WithSetting(connect, {"DATABASE", "DB"}, database);
}

// Where the statement's words begin after what the server passes over:
// blanks, "(", comments ("/* */", "-- " and "#" to the line's end); the
// text of an executable comment ("/*!", "/*!50100", "/*M!") is read, as the
// server runs it.
qsizetype WordsStart(const QString& sql)
{
  qsizetype start = 0;
  while (start < sql.size()) {
    const QStringView rest = QStringView(sql).mid(start);
    if (rest[0].isSpace() || rest[0] == u'(') {
      ++start;
    } else if (rest.startsWith(u"/*!") || rest.startsWith(u"/*M!")) {
      start += rest.indexOf(u'!') + 1;
      while (start < sql.size() && sql[start].isDigit())
        ++start;
    } else if (rest.startsWith(u"/*")) {
      const qsizetype end = sql.indexOf(QLatin1String("*/"), start + 2);
      start = end < 0 ? sql.size() : end + 2;
    } else if (rest.startsWith(u"*/")) { // the end of an executable comment
      start += 2;
    } else if (rest[0] == u'#' || (rest.startsWith(u"--") && (rest.size() == 2 || rest[2].unicode() <= u' '))) {
      const qsizetype end = sql.indexOf(QLatin1Char('\n'), start);
      start = end < 0 ? sql.size() : end + 1;
    } else {
      break;
    }
  }
  return start;
}

// Found by hand: every statement asks for it.
QString FirstWord(const QString& sql)
{
  const qsizetype start = WordsStart(sql);
  qsizetype end = start;
  while (end < sql.size() && sql[end].unicode() < 0x80 && sql[end].isLetter())
    ++end;
  return sql.mid(start, end - start).toUpper();
}

// The first statement of a write unit (CDbTransaction): the session's
// next statements form one transaction.
const QLatin1String kBeginUnit("SET autocommit=0");

// Statements that may be sent again on a new session: reads, the choice of
// the database and the start of a transaction, a write unit's too. Values
// that belong to the old session are not read again.
bool IsRepeatable(const QString& sql)
{
  static const QStringList reads{QStringLiteral("SELECT"),  QStringLiteral("SHOW"), QStringLiteral("DESCRIBE"),
                                 QStringLiteral("DESC"),    QStringLiteral("EXPLAIN"), QStringLiteral("USE"),
                                 QStringLiteral("START")};
  static const QRegularExpression sessionValues(QStringLiteral("LAST_INSERT_ID|FOUND_ROWS|ROW_COUNT"),
                                                QRegularExpression::CaseInsensitiveOption);
  return (reads.contains(FirstWord(sql)) && !sql.contains(sessionValues)) || sql == kBeginUnit;
}

// Statements that only read, whether or not they may be repeated.
bool OnlyReads(const QString& word)
{
  static const QStringList words{QStringLiteral("SELECT"), QStringLiteral("SHOW"), QStringLiteral("DESCRIBE"),
                                 QStringLiteral("DESC"), QStringLiteral("EXPLAIN")};
  return words.contains(word);
}

// Statements that change neither rows nor the catalog.
bool LeavesDataAlone(const QString& word)
{
  static const QStringList words{QStringLiteral("SET"),    QStringLiteral("START"),     QStringLiteral("BEGIN"),
                                 QStringLiteral("COMMIT"), QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE")};
  return words.contains(word);
}

// The table a plain single-table write changes, lower-case; empty when the
// statement is of another form.
QString WrittenTable(const QString& sql)
{
  static const QRegularExpression write(
      QStringLiteral("^\\s*(?:INSERT(?:\\s+IGNORE)?\\s+INTO|REPLACE\\s+INTO|UPDATE|DELETE\\s+FROM)\\s+`?(\\w+)`?"
                     "\\s*(?:[(]|VALUES|SET|WHERE|$)"),
      QRegularExpression::CaseInsensitiveOption);
  // The name stands at the start: the rest of a long statement is neither
  // searched nor checked as text, which the matcher would do first.
  constexpr qsizetype kHead = 512;
  return write.match(sql.left(kHead)).captured(1).toLower();
}

// The one table whose layout or existence a catalog statement changes,
// lower-case; empty for any other statement (several tables, a rename, an
// index, a database).
QString CatalogTable(const QString& sql)
{
  static const QRegularExpression oneTable(
      QStringLiteral("^\\s*(?:CREATE(?:\\s+TEMPORARY)?\\s+TABLE(?:\\s+IF\\s+NOT\\s+EXISTS)?"
                     "|DROP(?:\\s+TEMPORARY)?\\s+TABLE(?:\\s+IF\\s+EXISTS)?|ALTER\\s+TABLE|TRUNCATE(?:\\s+TABLE)?)"
                     "\\s+`?(\\w+)`?(?:[\\s(]|$)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression another(QStringLiteral("\\bRENAME\\b|^\\s*DROP\\s[^;]*,"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QString table = oneTable.match(sql).captured(1).toLower();
  return table.isEmpty() || another.match(sql).hasMatch() ? QString() : table;
}

// The statement as the server reads its words: string literals emptied,
// comments blanked (the text of an executable comment "/*! ... */" stays,
// the server runs it), a backquoted name unquoted between spaces.
QString WithoutLiteralsAndComments(const QString& sql)
{
  static const QRegularExpression pieces(
      QStringLiteral("'(?:[^'\\\\]|\\\\.|'')*'|\"(?:[^\"\\\\]|\\\\.|\"\")*\"|`((?:[^`]|``)*)`"
                     "|/\\*M?!\\d*|/\\*.*?\\*/|\\*/|(?:--\\s|#)[^\\n]*"),
      QRegularExpression::DotMatchesEverythingOption);
  QString text;
  qsizetype done = 0;
  for (auto it = pieces.globalMatch(sql); it.hasNext();) {
    const QRegularExpressionMatch piece = it.next();
    text += QStringView(sql).mid(done, piece.capturedStart() - done);
    const QChar first = sql[piece.capturedStart()];
    if (first == QLatin1Char('\'') || first == QLatin1Char('"'))
      text += QStringLiteral("''");
    else if (first == QLatin1Char('`'))
      text += QLatin1Char(' ') + piece.captured(1) + QLatin1Char(' ');
    else
      text += QLatin1Char(' ');
    done = piece.capturedEnd();
  }
  text += QStringView(sql).mid(done);
  return text;
}

// Statements of the catalog before which the server commits an open
// transaction: all but those of temporary tables. word: the statement's first.
bool ChangesCatalog(const QString& sql, const QString& word)
{
  static const QRegularExpression catalog(QStringLiteral("^\\s*(CREATE|ALTER|DROP|RENAME|TRUNCATE)\\s"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression temporary(QStringLiteral("^\\s*\\w+(\\s+OR\\s+REPLACE)?\\s+TEMPORARY\\s"),
                                            QRegularExpression::CaseInsensitiveOption);
  // The word first: the expressions would go through a long statement's text.
  static const QStringList words{QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("DROP"),
                                 QStringLiteral("RENAME"), QStringLiteral("TRUNCATE")};
  if (!words.contains(word))
    return false;
  const QString text = WithoutLiteralsAndComments(sql);
  return catalog.match(text).hasMatch() && !temporary.match(text).hasMatch();
}

// A statement whose first word alone does not tell that the server commits
// before it: SET PASSWORD, LOAD INDEX INTO CACHE.
bool CommitsByItsFirstWords(const QString& sql)
{
  static const QRegularExpression words(QStringLiteral("^\\s*(SET\\s+PASSWORD|LOAD\\s+INDEX)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
  return words.match(WithoutLiteralsAndComments(sql)).hasMatch();
}

// A SET that assigns autocommit in any of its assignments, however the
// variable is named: autocommit, @@autocommit, @@session.autocommit,
// SESSION autocommit, in any case and spacing. A comma inside an expression
// may make it refuse a statement that only reads autocommit, but it never
// lets one through that sets it.
bool SetsAutocommit(const QString& sql)
{
  static const QRegularExpression assignment(
      QStringLiteral("(?:^\\s*SET\\b|,)\\s*(?:(?:GLOBAL|SESSION|LOCAL)\\b|@@\\s*(?:(?:GLOBAL|SESSION|LOCAL)\\s*\\.)?)?"
                     "\\s*autocommit\\s*:?="),
      QRegularExpression::CaseInsensitiveOption);
  return assignment.match(WithoutLiteralsAndComments(sql)).hasMatch();
}

// The statement that "SET STATEMENT var=value, ... FOR" runs, as the server
// reads its words; empty for any other statement. Its FOR is the first one
// outside the values' literals, comments and parentheses.
QString WrappedStatement(const QString& sql)
{
  static const QRegularExpression wrapper(QStringLiteral("^\\s*SET\\s+STATEMENT\\s"),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression forOrParenthesis(QStringLiteral("\\bFOR\\b|[()]"),
                                                   QRegularExpression::CaseInsensitiveOption);
  const QString text = WithoutLiteralsAndComments(sql);
  if (!wrapper.match(text).hasMatch())
    return QString();
  int depth = 0;
  for (auto it = forOrParenthesis.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch found = it.next();
    const QChar first = text[found.capturedStart()];
    if (first == QLatin1Char('('))
      ++depth;
    else if (first == QLatin1Char(')'))
      --depth;
    else if (depth == 0)
      return text.mid(found.capturedEnd());
  }
  return QString();
}

// Statements before which the server commits an open transaction: the
// catalog's, and those that lock tables, check tables or load them into a
// cache, flush, grant, set a password, begin a transaction, switch
// autocommit, start, stop or change replication or shut the server down;
// the statement a SET STATEMENT wraps is read as its own. A procedure or a
// prepared statement may do any of them: CALL and EXECUTE are refused as
// well.
bool EndsTransaction(const QString& sql)
{
  static const QStringList words{QStringLiteral("LOCK"),  QStringLiteral("UNLOCK"),   QStringLiteral("ANALYZE"),
                                 QStringLiteral("CHECK"), QStringLiteral("OPTIMIZE"), QStringLiteral("REPAIR"),
                                 QStringLiteral("FLUSH"), QStringLiteral("GRANT"),    QStringLiteral("REVOKE"),
                                 QStringLiteral("BEGIN"), QStringLiteral("START"),    QStringLiteral("STOP"),
                                 QStringLiteral("RESET"), QStringLiteral("CHANGE"),   QStringLiteral("CACHE"),
                                 QStringLiteral("SHUTDOWN"), QStringLiteral("CALL"),  QStringLiteral("EXECUTE")};
  const QString word = FirstWord(sql);
  const bool set = word == QLatin1String("SET");
  if (set) {
    if (const QString wrapped = WrappedStatement(sql); !wrapped.isEmpty())
      return EndsTransaction(wrapped);
  }
  if (set || word == QLatin1String("LOAD"))
    return (set && SetsAutocommit(sql)) || CommitsByItsFirstWords(sql);
  return words.contains(word) || ChangesCatalog(sql, word);
}

// The table that the server's message names as missing, lower-case; empty
// when it names none.
QString MissingTableName(const DbError& failure)
{
  static const QRegularExpression named(QStringLiteral("Table '(?:[^'.]*\\.)?([^'.]+)' doesn't exist"));
  return named.match(failure.message).captured(1).toLower();
}

// The statement names a column that the table does not have.
bool IsUnknownColumn(const DbError& failure)
{
  return failure.nativeCode == 1054 || failure.sqlState == QLatin1String("42S22");
}

DbError NotOpen()
{
  return DbError{QStringLiteral("08003"), 0, QStringLiteral("the database is not open"), false};
}

DbError TransactionLost()
{
  return DbError{QStringLiteral("08007"), 0,
                 QStringLiteral("the connection to the database was lost during the transaction"), true};
}

DbError RolledBackUntold()
{
  return DbError{QStringLiteral("40001"), 0,
                 QStringLiteral("the server rolled the transaction back without telling its statements"), false};
}

bool IsCreateTable(const QString& sql)
{
  static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
  return create.match(sql).hasMatch();
}

// Said once for the unit given up, in the journal too: a table by its name,
// another statement by its first word (a month table's statement runs to
// kilobytes).
DbError CommitInTransaction(const QString& sql)
{
  const QString table = CatalogTable(sql);
  const QString message =
      IsCreateTable(sql) && !table.isEmpty()
          ? QStringLiteral("Schreibvorgang abgebrochen: die Tabelle %1 fehlte; sie wird vor dem nächsten Versuch "
                           "angelegt.")
                .arg(table)
          : QStringLiteral("Schreibvorgang abgebrochen: %1 %2 hätte die offene Transaktion vorzeitig abgeschlossen "
                           "und wurde nicht gesendet.")
                .arg(FirstWord(sql), table)
                .simplified();
  return DbError{QStringLiteral("25000"), 0, message, false};
}

// The server's code for a CREATE TABLE of a name that exists.
constexpr int kTableExists = 1050;
} // namespace

struct CDatabase::Handles {
  COdbcHandle env;
  COdbcHandle dbc;
  COdbcHandle stmt; // every statement's in turn
  bool connected = false;
};

bool DbError::IsMissingTable() const
{
  // 1146: no such table; 1103: a name that cannot be a table's.
  return nativeCode == 1146 || nativeCode == 1103 || sqlState == QLatin1String("42S02");
}

bool DbError::IsConflict() const
{
  // 1213: chosen as a deadlock's victim, or a cluster's certification failed;
  // 1205: a lock wait timed out; 1412: a table another writer made after the
  // transaction's first read, which its snapshot cannot show.
  return nativeCode == 1213 || nativeCode == 1205 || nativeCode == 1412 || sqlState == QLatin1String("40001");
}

bool DbError::IsRefusal() const
{
  // Without a state it did not come from the server.
  return !sqlState.isEmpty() && !lostConnection && !notSent && !IsConflict();
}

void Snapshot::AddColumn(const QString& name, short sqlType, qulonglong size)
{
  // With two equal names the first wins, as a lookup by name would find it.
  const QString lower = LowerCase(name);
  if (!m_byLowerName.contains(lower))
    m_byLowerName.insert(lower, static_cast<int>(columns.size()));
  columns.push_back({name, sqlType, size});
}

int Snapshot::ColumnIndex(const QString& name) const { return m_byLowerName.value(LowerCase(name), -1); }

CDatabase::CDatabase() : m_pHandles(new Handles) {}

CDatabase::~CDatabase()
{
  Close();
  delete m_pHandles;
}

bool CDatabase::Open(const QString& dataSource, QString* error)
{
  // The program sends and reads UTF-8: a data source's other character set
  // would store "Müller" double-encoded.
  QString failure;
  if (OpenSession(WithSetting(ConnectionOf(dataSource), {"CHARSET"}, QStringLiteral("utf8mb4")), false, failure))
    return true;
  if (error)
    *error = QStringLiteral("The database %1 could not be opened: %2").arg(WithoutPassword(dataSource), failure);
  return false;
}

bool CDatabase::OpenOutside(const QString& dataSource, QString* error)
{
  QString failure;
  if (OpenSession(ConnectionOf(dataSource), true, failure))
    return true;
  if (error)
    *error = failure;
  return false;
}

bool CDatabase::OpenSession(const QString& connection, bool outside, QString& failure)
{
  const std::lock_guard guard(m_lock);
  Close();
  m_bOutside = outside;
  m_strConnection = connection;
  if (Connect(&failure))
    return true;
  m_strConnection.clear();
  return false;
}

bool CDatabase::Connect(QString* error)
{
  Disconnect();
  ForgetCatalog();
  Handles& h = *m_pHandles;
  if (!OdbcSucceeded(h.env.Allocate(SQL_HANDLE_ENV, SQL_NULL_HANDLE))) {
    *error = QStringLiteral("the ODBC environment could not be set up");
    return false;
  }
  if (!OdbcSucceeded(SQLSetEnvAttr(h.env.Get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))
      || !OdbcSucceeded(h.dbc.Allocate(SQL_HANDLE_DBC, h.env.Get()))) {
    *error = OdbcDiagnose(h.env).message;
    return false;
  }
  // A session opened in UTF-8, not wide: the driver then hands names and
  // values through instead of converting each one.
  QByteArray connection = m_strConnection.toUtf8();
  SQLCHAR out[1024];
  SQLSMALLINT outLength = 0;
  if (!OdbcSucceeded(SQLDriverConnect(h.dbc.Get(), nullptr, reinterpret_cast<SQLCHAR*>(connection.data()),
                                      static_cast<SQLSMALLINT>(connection.size()), out, 1024, &outLength,
                                      SQL_DRIVER_NOPROMPT))) {
    *error = OdbcDiagnose(h.dbc).message;
    Disconnect();
    return false;
  }
  h.connected = true;
  if (m_bOutside)
    return true;
  if (!PrepareSession(error)) {
    Disconnect();
    return false;
  }
  NoteDatabase();
  return true;
}

bool CDatabase::PrepareSession(QString* error)
{
  // Without strict InnoDB checks the catalog's wide tables (DayProg, Enrolls)
  // can be created, as on the servers the layouts were made for.
  for (const char* setting : {"SET SESSION sql_mode=''", "SET SESSION explicit_defaults_for_timestamp=0",
                              "SET SESSION old_passwords=0", "SET SESSION innodb_strict_mode=0"}) {
    DbError failure;
    if (!RunOnce(QString::fromLatin1(setting), {}, nullptr, failure)) {
      *error = QStringLiteral("The database session could not be set up: %1").arg(failure.message);
      return false;
    }
  }
  Snapshot names;
  DbError failure;
  if (!RunOnce(QStringLiteral("SELECT @@lower_case_table_names"), {}, &names, failure) || names.rows.empty()
      || names.rows[0][0].value_or(QString()) != QLatin1String("1")) {
    *error = QStringLiteral("The database server must run with lower_case_table_names=1; "
                            "the program spells table names in mixed case.");
    return false;
  }
  // The connection string asks for utf8mb4 (the driver refuses SET NAMES);
  // a session in another character set would store texts double-encoded.
  Snapshot charset;
  if (!RunOnce(QStringLiteral("SELECT @@character_set_client, @@character_set_results"), {}, &charset, failure)
      || charset.rows.empty() || charset.rows[0][0].value_or(QString()) != QLatin1String("utf8mb4")
      || charset.rows[0][1].value_or(QString()) != QLatin1String("utf8mb4")) {
    *error = QStringLiteral("The database session does not use the character set utf8mb4 that the program sends "
                            "and reads; set CHARSET=utf8mb4 for the data source.");
    return false;
  }
  return true;
}

void CDatabase::NoteDatabase()
{
  Snapshot name;
  DbError failure;
  if (RunOnce(QStringLiteral("SELECT DATABASE()"), {}, &name, failure) && !name.rows.empty())
    m_strConnection = WithDatabase(m_strConnection, name.rows[0][0].value_or(QString()));
}

void CDatabase::Disconnect()
{
  Handles& h = *m_pHandles;
  h.stmt.Free();
  if (h.connected)
    SQLDisconnect(h.dbc.Get()); // a session that is gone cannot be ended more
  h.connected = false;
  h.dbc.Free();
  h.env.Free();
}

void CDatabase::Close()
{
  const std::lock_guard guard(m_lock);
  Disconnect();
  ForgetCatalog();
  m_deferredTables.clear();
  m_strConnection.clear();
}

bool CDatabase::IsOpen() const
{
  const std::lock_guard guard(m_lock);
  if (!m_pHandles->connected)
    return false;
  SQLUINTEGER dead = SQL_CD_FALSE;
  return !OdbcSucceeded(SQLGetConnectAttr(m_pHandles->dbc.Get(), SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr))
         || dead != SQL_CD_TRUE;
}

bool CDatabase::Execute(const QString& sql, DbError* error) { return Run(sql, {}, nullptr, error); }

bool CDatabase::Execute(const QString& sql, const SqlParams& params, DbError* error)
{
  return Run(sql, params, nullptr, error);
}

bool CDatabase::Query(const QString& sql, Snapshot& result, DbError* error) { return Run(sql, {}, &result, error); }

bool CDatabase::Query(const QString& sql, const SqlParams& params, Snapshot& result, DbError* error)
{
  return Run(sql, params, &result, error);
}

bool CDatabase::QueryBound(const QString& sql, const QString& parameter, Snapshot& result, DbError* error)
{
  return Run(sql, {parameter}, &result, error);
}

bool CDatabase::InTransaction() const
{
  const std::lock_guard guard(m_lock);
  return m_nTransactionDepth > 0;
}

bool CDatabase::RefusalJournalled() const
{
  const std::lock_guard guard(m_lock);
  return m_bRefusalJournalled;
}

quint64 CDatabase::StatementCount() const
{
  const std::lock_guard guard(m_lock);
  return m_nStatements;
}

QString CDatabase::ConnectionString() const
{
  const std::lock_guard guard(m_lock);
  return m_strConnection;
}

bool CDatabase::DescribeTable(const QString& name, QStringList* columns, DbError* error)
{
  const std::lock_guard guard(m_lock);
  const KnownTable* known = Describe(name, error);
  if (known && columns)
    *columns = known->names;
  return known != nullptr;
}

bool CDatabase::DescribeColumns(const QString& name, std::vector<SnapshotColumn>& columns, DbError* error)
{
  const std::lock_guard guard(m_lock);
  const KnownTable* known = Describe(name, error);
  if (known)
    columns = known->columns;
  return known != nullptr;
}

const CDatabase::KnownTable* CDatabase::Describe(const QString& name, DbError* error)
{
  const QString key = LowerCase(name);
  auto known = m_tables.constFind(key);
  if (known == m_tables.cend()) {
    if (const auto missing = m_missingTables.constFind(key); missing != m_missingTables.cend()) {
      if (error)
        *error = *missing;
      return nullptr;
    }
    // An empty read gives the columns; the server answers it far sooner
    // than DESCRIBE, above all for a missing table.
    Snapshot described;
    DbError failure;
    if (!Query(QStringLiteral("SELECT * FROM ") + name + QStringLiteral(" LIMIT 0"), described, &failure)) {
      if (m_nTransactionDepth > 0 && failure.IsMissingTable() && !failure.lostConnection)
        m_missingTables.insert(key, failure);
      if (error)
        *error = failure;
      return nullptr;
    }
    KnownTable table;
    for (const SnapshotColumn& column : described.columns)
      table.names << column.name.toLower();
    table.columns = std::move(described.columns);
    known = m_tables.insert(key, std::move(table));
  }
  return &*known;
}

quint64 CDatabase::ChangeCount(const QString& table) const
{
  const std::lock_guard guard(m_lock);
  return m_nCatalogChanges + m_tableChanges.value(LowerCase(table));
}

void CDatabase::ForgetCatalog()
{
  m_tables.clear();
  m_missingTables.clear();
  ++m_nCatalogChanges;
}

void CDatabase::ForgetTable(const QString& table)
{
  m_tables.remove(table);
  m_missingTables.remove(table);
  ++m_tableChanges[table];
}

void CDatabase::AddHeldWrites(CHeldWrites* writes)
{
  const std::lock_guard guard(m_lock);
  m_heldWrites.push_back(writes);
}

void CDatabase::RemoveHeldWrites(CHeldWrites* writes)
{
  const std::lock_guard guard(m_lock);
  std::erase(m_heldWrites, writes);
}

// Plain reads and writes of other tables leave held writes where they are;
// anything else may see them or must come after them.
void CDatabase::SendHeldWritesFor(const QString& sql)
{
  if (m_heldWrites.empty() || m_bSendingHeldWrites)
    return;
  static const QStringList plain{QStringLiteral("SELECT"), QStringLiteral("INSERT"),   QStringLiteral("UPDATE"),
                                 QStringLiteral("DELETE"), QStringLiteral("REPLACE"),  QStringLiteral("DESCRIBE"),
                                 QStringLiteral("DESC"),   QStringLiteral("SHOW")};
  const bool other = !plain.contains(FirstWord(sql));
  m_bSendingHeldWrites = true;
  for (CHeldWrites* writes : std::vector<CHeldWrites*>(m_heldWrites))
    if (other || writes->NamesTable(sql))
      writes->SendHeldWrites();
  m_bSendingHeldWrites = false;
}

bool CDatabase::Run(const QString& sql, const SqlParams& params, Snapshot* result, DbError* error)
{
  const std::lock_guard guard(m_lock);
  SendHeldWritesFor(sql);
  DbError failure;
  bool ok = false;
  if (m_nTransactionDepth > 0 && EndsTransaction(sql)) {
    // The server would commit the open transaction before the statement,
    // and every later statement on its own. A table is made before the next
    // transaction, for the unit's next attempt.
    if (!m_bTransactionLost)
      WriteJournalLine(CommitInTransaction(sql).message);
    LoseTransaction(CommitInTransaction(sql));
    if (IsCreateTable(sql) && !m_deferredTables.contains(sql))
      m_deferredTables << sql;
  }
  if (m_bTransactionLost) { // the rest of its statements must not go on their own
    if (result)
      *result = Snapshot{};
    failure = m_transactionLoss;
    failure.notSent = true;
  } else {
    ok = RunOnce(sql, params, result, failure) || (failure.lostConnection && Recover(sql, params, result, failure));
    // The server rolled the transaction back, or will not let it go on.
    if (!ok && m_nTransactionDepth > 0 && failure.IsConflict())
      LoseTransaction(failure);
    if (!ok)
      NoteRefusal(failure);
  }
  if (!ok && error)
    *error = failure;
  return ok;
}

bool CDatabase::RunOnce(const QString& sql, const SqlParams& params, Snapshot* result, DbError& failure)
{
  if (result)
    *result = Snapshot{};
  if (!m_pHandles->connected) {
    failure = NotOpen();
    // A session lost before is opened again by the caller's recovery.
    failure.lostConnection = !m_strConnection.isEmpty();
    return false;
  }
  COdbcStatement stmt(m_pHandles->stmt, m_pHandles->dbc.Get());
  ++m_nStatements;
  if (!stmt.Execute(sql, params) || (result && !stmt.FetchAll(*result))) {
    failure = stmt.Error();
    if (result)
      *result = Snapshot{};
    // Another connection made a table this one kept as missing, or altered
    // a table it knew: its columns are read again at the next description.
    if (failure.nativeCode == kTableExists || IsUnknownColumn(failure))
      ForgetCatalog();
    // Another connection may have dropped a table this one knew: the one
    // the message names is forgotten, without a name all of them.
    if (failure.IsMissingTable()) {
      const QString table = MissingTableName(failure);
      if (table.isEmpty()) {
        ForgetCatalog();
      } else {
        m_tables.remove(table);
        ++m_tableChanges[table];
      }
    }
    return false;
  }
  NoteSuccess(sql);
  return true;
}

void CDatabase::NoteSuccess(const QString& sql)
{
  static const QRegularExpression changesDatabase(QStringLiteral("^\\s*(USE\\s|DROP\\s+(DATABASE|SCHEMA)\\s)"),
                                                  QRegularExpression::CaseInsensitiveOption);
  const QString word = FirstWord(sql);
  if (LeavesDataAlone(word) || OnlyReads(word))
    return;
  if (const QString table = WrittenTable(sql); !table.isEmpty())
    ++m_tableChanges[table];
  else if (const QString changed = CatalogTable(sql); !changed.isEmpty())
    ForgetTable(changed); // a new month table leaves the others' descriptions alone
  else
    ForgetCatalog(); // RENAME, USE, ROLLBACK and what else may change much
  if (!m_bOutside && (word == QLatin1String("USE") || word == QLatin1String("DROP"))
      && changesDatabase.match(sql).hasMatch())
    NoteDatabase();
}

bool CDatabase::Recover(const QString& sql, const SqlParams& params, Snapshot* result, DbError& failure)
{
  // The statements of a transaction belong to its session; a new session
  // must not write the rest of them on their own.
  const bool inTransaction = m_nTransactionDepth > 0;
  if (inTransaction)
    LoseTransaction(TransactionLost());
  // While the server stays away, its absence is written down once.
  const bool firstTry = m_pHandles->connected;
  QString reconnectError;
  if (Connect(&reconnectError))
    WriteJournalLine(QStringLiteral("Die Verbindung zur Datenbank war unterbrochen und wurde wieder geöffnet."));
  else if (firstTry)
    WriteJournalLine(QStringLiteral("Die Verbindung zur Datenbank war unterbrochen und konnte nicht wieder geöffnet "
                                    "werden: %1")
                         .arg(reconnectError));
  const bool repeatable = IsRepeatable(sql);
  if (m_pHandles->connected && !inTransaction && repeatable)
    return RunOnce(sql, params, result, failure);
  if (!repeatable) {
    failure.message = QStringLiteral("Die Verbindung zur Datenbank war unterbrochen; die Anweisung wurde nicht "
                                     "wiederholt: %1 (%2)")
                          .arg(sql, failure.message);
    WriteJournalLine(failure.message);
  }
  failure.lostConnection = true;
  return false;
}

// The last statement of the open unit that the server refused: a unit
// goes on past a refusal it expects, and ends at the one it does not. A lost
// session is journalled where it is opened again, and a conflict lets the
// unit run again.
void CDatabase::NoteRefusal(const DbError& failure)
{
  if (m_nTransactionDepth > 0 && failure.IsRefusal())
    m_unitRefusal = failure;
}

void CDatabase::JournalRefusal()
{
  if (!m_unitRefusal)
    return;
  JournalRefusedStore(*m_unitRefusal);
  m_unitRefusal.reset();
  m_bRefusalJournalled = true;
}

void CDatabase::LoseTransaction(const DbError& cause)
{
  if (m_bTransactionLost)
    return; // the first cause is the one to report
  m_bTransactionLost = true;
  m_transactionLoss = cause;
}

// A cluster node that rolls a transaction back for another node's writes
// between two of its statements may tell no later statement (the error goes
// to a statement handle's close, which has no answer). So a write
// transaction runs with autocommit off, which keeps such later statements
// in a transaction of their own, and carries a savepoint that only the
// transaction begun holds: at the commit a missing savepoint makes it lost
// to a conflict, the later statements are rolled back, and the unit runs
// again. The savepoint begins the transaction; a session found lost at the
// first statement is opened again and the unit begins on the new one.
bool CDatabase::BeginGuarded()
{
  if (Execute(kBeginUnit) && Execute(QStringLiteral("SAVEPOINT qv_begun")))
    return true;
  EndGuarded(QStringLiteral("ROLLBACK"));
  return false;
}

// The release and the COMMIT after it go as plain text statements, nothing
// sent between them (the driver closes a prepared statement's handle before
// the release): a rollback after the release is told to the COMMIT.
bool CDatabase::StillHolds()
{
  DbError failure;
  if (Run(QStringLiteral("RELEASE SAVEPOINT qv_begun"), {}, nullptr, &failure))
    return true;
  if (!failure.lostConnection)
    LoseTransaction(RolledBackUntold());
  return false;
}

// Ends the transaction and gives the session its autocommit back; a session
// opened anew has it already.
void CDatabase::EndGuarded(const QString& end)
{
  DbError ignored;
  RunOnce(end, {}, nullptr, ignored);
  RunOnce(QStringLiteral("SET autocommit=1"), {}, nullptr, ignored);
}

QStringList CDatabase::TablesForNextTransaction() const
{
  const std::lock_guard guard(m_lock);
  return m_deferredTables;
}

void CDatabase::CreateDeferredTables()
{
  for (const QString& sql : std::exchange(m_deferredTables, {})) {
    DbError ignored; // 1050: another writer made it meanwhile
    Run(sql, {}, nullptr, &ignored);
  }
}

CDbTransaction::CDbTransaction(CDatabase& database, bool readOnly) : m_database(database), m_lock(database.Lock())
{
  const int depth = m_database.m_nTransactionDepth;
  if (depth == 0) {
    m_database.m_bRefusalJournalled = false;
    m_database.CreateDeferredTables();
  }
  const QString start = readOnly ? QStringLiteral("START TRANSACTION READ ONLY") : QStringLiteral("START TRANSACTION");
  // Another system's server is left as it was; a read-only unit writes nothing on its own.
  m_bGuarded = depth == 0 && !readOnly && !m_database.m_bOutside;
  if (m_bGuarded)
    m_bOpen = m_database.BeginGuarded();
  else
    m_bOpen = m_database.Execute(depth == 0 ? start : QStringLiteral("SAVEPOINT qv_nested_%1").arg(depth));
  if (m_bOpen && depth == 0)
    m_database.m_unitRefusal.reset();
  if (m_bOpen)
    ++m_database.m_nTransactionDepth;
}

CDbTransaction::CDbTransaction(Refusal refusal, CDatabase& database) : CDbTransaction(database)
{
  m_refusal = refusal;
}

CDbTransaction::~CDbTransaction()
{
  if (!m_bOpen)
    return;
  if (m_refusal == Refusal::Journalled)
    m_database.JournalRefusal();
  const int depth = --m_database.m_nTransactionDepth;
  if (depth == 0)
    m_database.m_missingTables.clear();
  if (m_database.m_bTransactionLost && depth > 0)
    return; // the outer transaction is lost with it
  // Sent also for a lost transaction: a session that lives on may still hold
  // it open; a new session has nothing to undo.
  if (m_bGuarded) {
    m_database.m_bTransactionLost = false;
    m_database.EndGuarded(QStringLiteral("ROLLBACK"));
  } else if (m_database.m_bTransactionLost) {
    m_database.m_bTransactionLost = false;
    DbError ignored;
    m_database.RunOnce(QStringLiteral("ROLLBACK"), {}, nullptr, ignored);
  } else {
    m_database.Execute(depth == 0 ? QStringLiteral("ROLLBACK")
                                  : QStringLiteral("ROLLBACK TO SAVEPOINT qv_nested_%1").arg(depth));
  }
}

bool CDbTransaction::IsOpen() const { return m_bOpen; }

bool CDbTransaction::MayRetry() const
{
  return m_bOpen && m_database.m_bTransactionLost && !m_database.m_transactionLoss.lostConnection;
}

bool CDbTransaction::Commit()
{
  if (!m_bOpen)
    return false;
  const int depth = m_database.m_nTransactionDepth - 1;
  if (m_bGuarded && !m_database.StillHolds())
    return false;
  if (!m_database.Execute(depth == 0 ? QStringLiteral("COMMIT")
                                     : QStringLiteral("RELEASE SAVEPOINT qv_nested_%1").arg(depth)))
    return false;
  m_bOpen = false;
  m_database.m_nTransactionDepth = depth;
  if (depth == 0)
    m_database.m_missingTables.clear();
  if (m_bGuarded) {
    DbError ignored;
    m_database.RunOnce(QStringLiteral("SET autocommit=1"), {}, nullptr, ignored);
  }
  return true;
}

namespace {
bool RunUnit(Refusal refusal, const std::function<bool()>& unit, CDatabase& database, int attempts)
{
  for (int attempt = 1;; ++attempt) {
    CDbTransaction transaction(refusal, database);
    if (transaction.IsOpen() && unit() && transaction.Commit())
      return true;
    if (!transaction.MayRetry() || attempt >= attempts)
      return false;
  }
}
} // namespace

bool RunInTransaction(const std::function<bool()>& unit, CDatabase& database, int attempts)
{
  return RunUnit(Refusal::Untold, unit, database, attempts);
}

bool RunInTransaction(Refusal refusal, const std::function<bool()>& unit, CDatabase& database)
{
  return RunUnit(refusal, unit, database, 3);
}

void JournalRefusedStore(const DbError& refusal)
{
  WriteJournalLine(QStringLiteral("Nicht gespeichert, der Datenbankserver lehnte ab: %1 (SQLSTATE %2, Fehler %3)")
                       .arg(refusal.message.simplified(), refusal.sqlState)
                       .arg(refusal.nativeCode));
}

const char* const kRefusedStoreText = "Der Datenbankserver hat das Speichern abgelehnt; der Grund steht im Journal.";

QString NotStoredAdvice(const CDatabase& database)
{
  return database.RefusalJournalled() ? QString::fromUtf8(kRefusedStoreText)
                                      : QStringLiteral("Bitte erneut versuchen.");
}

QString SqlLiteral(const QString& value, QChar quote)
{
  QString out;
  out.reserve(value.size() + 2);
  AppendSqlLiteral(out, value, quote);
  return out;
}

namespace {
bool IsEscaped(QChar c)
{
  return c == QLatin1Char('\\') || c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QChar(0);
}
} // namespace

qsizetype SqlLiteralSize(QStringView value)
{
  return value.size() + std::count_if(value.cbegin(), value.cend(), IsEscaped) + 2;
}

QChar* WriteSqlLiteral(QChar* out, QStringView value, QChar quote)
{
  *out++ = quote;
  for (const QChar c : value) {
    if (IsEscaped(c)) {
      *out++ = QLatin1Char('\\');
      *out++ = c == QChar(0) ? QLatin1Char('0') : c;
    } else {
      *out++ = c;
    }
  }
  *out++ = quote;
  return out;
}

void AppendSqlLiteral(QString& out, QStringView value, QChar quote)
{
  // Written in place: a statement of many rows pastes thousands of values.
  const qsizetype at = out.size();
  out.resize(at + SqlLiteralSize(value));
  WriteSqlLiteral(out.data() + at, value, quote);
}

bool IsPlainInteger(const QString& value)
{
  qsizetype i = (value.startsWith(QLatin1Char('-')) || value.startsWith(QLatin1Char('+'))) ? 1 : 0;
  if (i >= value.size())
    return false;
  for (; i < value.size(); ++i)
    if (!value[i].isDigit() || value[i].unicode() > 127)
      return false;
  return true;
}

QString WithoutPassword(const QString& connect)
{
  QStringList parts = ConnectionParts(connect);
  for (QString& part : parts)
    if (HasKey(part, {"PWD", "PASSWORD"}))
      part = part.section(QLatin1Char('='), 0, 0) + QStringLiteral("=***");
  return parts.join(QLatin1Char(';'));
}

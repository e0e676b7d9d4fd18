#pragma once
// What the SQL tools check of a statement typed by an administrator before
// they send it: that it is one statement, and for the SQL list that it is a
// query; and the parameter markers of any statement the connection runs.
// Quotes, backticks and comments are read as the server reads them.

#include <QString>

// No semicolon outside quotes and comments, except at the very end.
bool IsSingleStatement(const QString& sql);
// The first word, after blanks, comments and opening parentheses, is SELECT.
bool IsSelectStatement(const QString& sql);
// A SELECT that only reads and shows: no INTO (a file or variables) and no
// locking read (FOR UPDATE, LOCK IN SHARE MODE).
bool IsPlainQuery(const QString& sql);
// The question marks outside quotes and comments.
qsizetype ParameterMarkers(const QString& sql);

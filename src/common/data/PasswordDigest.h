#pragma once
// The digest of a user's password, as the database server's own PASSWORD()
// computes it, so that every workstation and the web client agree. The clear
// text is sent as a bound parameter: it never appears in a statement text.

#include <QString>

// The server's digest of the text; empty when the query fails.
QString HashPassword(const QString& clearText);
// The same, for callers that hand their text over by value.
QString GetPasswordHash(QString clearText);

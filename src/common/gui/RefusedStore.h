#pragma once
// What a window tells of a store that failed because the database server
// refused it (a right the account lacks, a trigger): trying again would not
// help, and the driver's text is no message for a user.

#include "common/data/Database.h"

#include <QString>

// Where the server refused the store (DbError::IsRefusal), journals its
// message as the booking windows' stores are journalled, shows unstored
// (the window's sentence, "Die Filtergruppe konnte nicht gespeichert
// werden.") followed by the sentence that the server refused and that the
// journal names why, and is true. Otherwise shows nothing and is false: the
// window tells a lost session or another writer its own way.
bool TellRefusedStore(const DbError& error, const QString& unstored);
// A store that failed: refused, as above; otherwise the window's sentence
// with the driver's text after it ("… werden:" and the text on a line of
// its own).
void TellStoreFailure(const DbError& error, const QString& unstored);

#pragma once
// Secrets that must be read back (the mail server's password, terminal
// passwords) are stored enciphered with AES-256-GCM under a key kept outside
// the database: the file "secret.key" in the configuration folder, readable
// by the installation's user only. The stored form is "QV1:" and the base64
// of nonce, cipher text and tag.

#include <QString>
#include <optional>

// The stored form of a clear text; empty stays empty. Empty as well when no
// key can be had (the caller then stores nothing readable).
QString EncipherSecret(const QString& clear);
// The clear text of a stored value. A value without the prefix is an old
// clear value and is returned as it stands; one that does not decipher (a
// foreign key, a damaged text) gives nothing.
std::optional<QString> DecipherSecret(const QString& stored);

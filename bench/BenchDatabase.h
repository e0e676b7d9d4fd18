#pragma once
#include <QString>

// Each benchmark works in a database of its own on the private server whose
// socket it is given; a failure is said on stderr.

// Drops NAME if it is there, makes it anew and uses it.
bool FreshDatabase(const QString& name);

// Opens the server at SOCKET, then a fresh NAME.
bool OpenFreshDatabase(const char* socket, const QString& name);

// A statement or read a benchmark's figures rest on: a failure is said and
// ends the benchmark, so that no figure times a statement that did nothing.
void MustExecute(const QString& sql);
[[noreturn]] void BenchFailed(const QString& what);

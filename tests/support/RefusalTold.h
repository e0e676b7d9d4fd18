#pragma once
// A store a window asks for that the database server refuses, by the
// user's clicks and keys: the window must tell it in a box titled "Fehler",
// its own sentence of what it could not store followed by that the server
// refused and that the journal names why, and write one journal line with
// the server's message.

#include <functional>
#include <vector>

struct RefusedStore {
  const char* what;
  const char* taken;  // the right taken from the program's account meanwhile (none: a trigger refuses)
  std::function<void()> act;
  std::vector<int> answers;  // the boxes in turn, the refusal's last
  const char* unstored;      // the window's sentence
  const char* reason;        // part of the server's message
};

// Acts and expects the refusal told so.
void ExpectRefusalTold(const RefusedStore& store);

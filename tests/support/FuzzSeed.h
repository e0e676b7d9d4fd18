#pragma once
// The seed of a fuzz test: QV_FUZZ_SEED replays a run, else a new one is
// drawn; either way it is printed so that a failure can be replayed.

#include <QRandomGenerator>
#include <cstdlib>
#include <iostream>

inline quint32 FuzzSeed()
{
  const char* given = std::getenv("QV_FUZZ_SEED");
  const quint32 seed = given ? quint32(std::strtoul(given, nullptr, 10)) : QRandomGenerator::global()->generate();
  std::cout << "QV_FUZZ_SEED=" << seed << std::endl;
  return seed;
}

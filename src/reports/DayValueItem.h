#pragma once
// One account value of a day or of a person's line: a base value ("Sol",
// "pKa", "Ist", "Sal", "Sav") or a named account (its short name).

#include <QString>

struct CDayValueItem {
  QString key;      // label key
  QString label;    // label text
  double value = 0; // minutes (type 0) or a number (type 1)
  int type = 0;
};

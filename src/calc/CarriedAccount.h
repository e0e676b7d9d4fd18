#pragma once
// An account that keeps its value from day to day (a Cntnames row whose
// CNTTYPE is above 0) until a reset of its level.

struct CCarriedAccount {
  int index = 0;      // Code - 1: into the day record's Count or Time
  int timeFlag = 0;   // 1 a time account (TYPE "T"), 0 a count account
  int resetLevel = 0; // CNTTYPE
  double value = 0.0; // kept here while the day record is reset
  double maximum = 0.0;
};

#pragma once
// Type 7, the booking server: no device, but a program on the same computer
// that shows per-person messages from table MSG. Sending results replaces
// the whole table with one row per person for this terminal and tells the
// server on local port 1000 that messages are ready.

#include "terminals/TermBase.h"

class ITermCalcEngine;

class CTermBookServer : public CTermBase {
public:
  // 1 when the rows were written; 0 when MSG or PersStam is not there.
  int SendResults(QString& code) override;
  // "SD_MSG" and the terminal number to port 1000; a journal line when
  // nobody takes it.
  void SendToBookingServer(const QString& termNr);

private:
  // Name cut to 20, 20 blanks, and the balance of today for a flexitime group.
  QString MessageText(CDbTable& persons, CDbTable& groups, ITermCalcEngine* engine) const;
};

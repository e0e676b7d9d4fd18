#pragma once
// "AMX" terminals: the native protocol with 36-byte records that are only
// staged while the line is open (each staged with the terminal's mark in
// one transaction before it is acknowledged) and stored as bookings when the
// line closes; result records of 20 bytes with the card and the balance.

#include "terminals/TermBase.h"

class CTermType5 : public CTermBase {
public:
  CTermType5();
  int ReadBookings(QString& code) override;
  // Bookings stored when its line closed are recalculated as well.
  int SendResults(QString& code) override;
  int StoreBooking(const QString& record) override;
  int StoreJobBooking(const QString& record) override;
  int Open(QString& code) override;
  void Close() override;
  int ProcessReply(int step, int command) override;
  int BuildPersonRecord(QByteArray& buffer) override;

protected:
  QStringList TargetTables(const QString& record) override;

private:
  bool m_bStaging = false;
};

#pragma once
// The access terminals of types 13 and 14, reached only through the RAC2000
// library (platform/Rac2000Library.h): polled for access bookings, which go
// to the month's access table ac<YYYYMM> and start no recalculation; their
// clocks set; every person's access card sent.

#include "terminals/TermBase.h"

class IRac2000Library;

class CTermRac2000 : public virtual CTermBase {
public:
  CTermRac2000();

  // 1 success, 0 failure; also 0 when the terminal could not be opened.
  int ReadBookings(QString& code) override;
  int SendTime(QString& code) override;
  int Open(QString& code) override;
  void Close() override;
  int Receive(quint8 maxBytes) override;
  int BuildPersonRecord(QByteArray& buffer) override;

  // One access booking; 0 when its month table does not exist and cannot be
  // created.
  virtual int StoreAccessBooking(int kind, const QString& dateTime, const QString& card);
  // Mode 1 "Masterkarten senden", 0 "Namen senden": both send every
  // person's access card. 1 when every person went through.
  virtual int SendCards(QString& code, int mode);
  // The card of one person: deleted, then added again unless the person is
  // disabled or has no card. Nothing calls it yet.
  virtual int SendPersonCard(QString& code, const QString& fileNr);
  // The access groups (ACGroups codes) whose day program (ACDayPro, by the
  // first three characters of Days) names the terminal code in its
  // Terminal slots. No card run sends by them yet.
  virtual QStringList CollectAccessGroups(const QString& code);

protected:
  // The batch intake stores texts "kind<TAB>date-time<TAB>card".
  int StoreBooking(const QString& record) override;
  int StoreJobBooking(const QString& record) override;
  QStringList TargetTables(const QString& record) override;
  // Access bookings queue nobody for recalculation.
  bool IsBookingKind(const QString& id) const override;

  int m_nChannel = 0;

private:
  // Stores a delivered batch once; false when it could not be stored.
  bool TakeDelivered(const std::vector<QByteArray>& records);
  // Delete, add and confirm one card; true when every call made returned 0.
  bool SendOneCard(const QString& card);
  // The FileNr of the person whose access card matches, else the card.
  QString AccessCardOwner(const QString& card);
  int LibraryTermNr() const;

  IRac2000Library& m_library;
  std::optional<std::vector<std::pair<QString, QString>>> m_accessCards; // ten places, FileNr
};

#pragma once
// What the text-protocol terminals (types 8 and 15) share: the line, which is
// a TCP connection when the definition's Telephon begins with "IP=" and the
// base's serial line or modem otherwise; commands that go out over TCP as
// one length-prefixed message each and replies that are read raw; the
// journal lines of the line; and the storing of one decoded booking.

#include "terminals/ConnectSoc.h"
#include "terminals/TermBase.h"

// One booking decoded from a terminal's record.
struct CTextBooking {
  QString card;
  QString date; // YYYYMMDD
  int minutes = 0;
  QString mc;
};

class CTextTermBase : public virtual CTermBase {
protected:
  CTextTermBase();

  // Looks the terminal up in TermDef (code then holds its TermNr) and opens
  // its line; over TCP to the definition's port, or defaultPort when that is
  // 0. tcpBeforeConnect: m_bTcp stands from before the attempt (else only
  // after a connection was made). 1 when the line is open.
  int OpenLine(QString& code, quint16 defaultPort, bool tcpBeforeConnect);
  // Closes the line and journals it.
  void CloseLine();
  // Writes a command or frame to the open line; over TCP as one message.
  // False when no line is open or the line refused it.
  bool SendText(const QByteArray& text);
  // Over TCP: waits for the reply, then reads what came into Frame, up to
  // room bytes (BytesRead); once, or piece by piece until the terminal
  // pauses. 7 when nothing came, else 4.
  int ReceiveSocket(int room, bool untilQuiet);
  // "Kommunikationsfehler" for the terminal: the terminal did not answer.
  void JournalNoReply(const QString& code);
  // A record that cannot be decoded: journalled, not stored.
  void JournalBadRecord(const QString& record);
  // A record the terminal gave away that could not be stored: the journal
  // keeps it for entering by hand.
  void JournalLostRecord(const QString& record);
  // The booking with its person's queue entry in one transaction: into the
  // month's booking table of its date, or Badbooks when nobody owns the
  // card, in one transaction run again when another writer made it lose.
  // 0 when a table is missing and cannot be created, or it was not stored.
  int StoreTextBooking(const CTextBooking& booking);
  // The FieldValues of a booking row of these terminals, without PersId.
  FieldValues TextBookingRow(const CTextBooking& booking) const;
  // The table a booking goes to.
  QString TextBookingTable(const CTextBooking& booking);

  CConnectSoc m_socket{CConnectSoc::Replies::Raw};
  bool m_bTcp = false;
};

// Hour and minute as two digits each within their ranges; -1 otherwise.
int TwoDigitMinutes(QStringView hour, QStringView minute);

#pragma once
// The TMR terminals' library (BBSDLL32 on Windows, imported by ordinal
// alone), reached through one interface whose calls carry the ordinals'
// numbers. Port and address are bytes, results 16-bit; 0 is success where a
// result counts. A list read is opened by Ordinal153 and continued by
// Ordinal154; records leave a list only by Ordinal135. TerminalLibraries.h
// chooses the implementation.

#include <QByteArray>
#include <QString>

constexpr quint8 kBbsAllTypes = 255;

struct CBbsRead {
  quint8 endFlag = 1; // nonzero: no record
  quint8 type = 0;
  QByteArray data;
};

class IBbsLibrary {
public:
  virtual ~IBbsLibrary() = default;
  virtual QString Absence() const { return {}; }
  virtual void Ordinal9() = 0;                          // starts the library
  virtual void Ordinal28() = 0;                         // ends it
  virtual qint16 Ordinal2(quint8 port) = 0;             // opens the port
  virtual qint16 Ordinal3(quint8 port) = 0;             // closes it
  virtual qint16 Ordinal130(quint8 port, quint8 address) = 0; // the terminal answers
  virtual qint16 Ordinal131(quint8 port, quint8 address) = 0; // releases it
  virtual qint16 Ordinal153(quint8 port, quint8 address, quint8 list, CBbsRead& read) = 0; // first record
  virtual qint16 Ordinal154(CBbsRead& read) = 0;        // next record of that list
  virtual qint16 Ordinal134(quint8 type) = 0;           // a record was read or written
  virtual qint16 Ordinal135(quint8 port, quint8 address, quint8 list, quint8 type) = 0; // removes that type's records
  virtual qint16 Ordinal157(quint8 port, quint8 address, quint8 list, const QByteArray& data, quint8 type) = 0;
  virtual qint16 Ordinal138(quint8 port, quint8 address, quint8 list, qint16& count) = 0;
  virtual qint16 Ordinal148(quint8 port, quint8 address) = 0; // the clock to the terminal
  virtual qint16 Ordinal146(quint8 port, quint8 address, const QByteArray& text) = 0;
};

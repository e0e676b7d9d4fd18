#pragma once
// The records of the Datafox and Timeboy terminals turned into booking
// texts: the function code "%3d", the date YYYYMMDD, the minutes of the day
// "%4d", ";", each card followed by "/", ";" and the job text. Every length
// and offset is checked: a record that does not fit its layout gives none.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

struct CDecodedRecord {
  int kind = 0;
  QString text; // the booking text
};

// One Datafox record as the library delivers it (its last byte is no data).
std::optional<CDecodedRecord> DecodeDatafoxText(const QByteArray& record);
// One Timeboy record of at most 100 bytes.
std::optional<CDecodedRecord> DecodeTimeboyText(const QByteArray& record);

// A Timeboy trip record (kind 101): the record number, the car, the date and
// time, the impulse count and the GPS position.
struct CGpsRecord {
  int id = 0;
  QString car;
  QString date; // YYYYMMDD
  int minutes = 0;
  QString impulses;
  QString gps;
};
std::optional<CGpsRecord> DecodeGpsRecord(const QByteArray& record);

// The cards of a booking text's card part (from position 16: each ended by
// "/", up to the first ";"); returns the text after that ";".
QString SplitCards(const QString& text, QStringList& cards);

// The clock block both libraries take: century, year, month, day, hour,
// minute, second, 0.
QByteArray DateTimeBlock(const QDateTime& at);

// The journal form of a record: NUL as '<' (a '<' reads back as NUL).
QByteArray JournalForm(const QByteArray& record);
QByteArray FromJournalForm(const QByteArray& text);
// How the exchange journals a Timeboy record: NUL as '<', LF as '^', CR as
// '~', up to the first '#' beyond byte 40.
QByteArray TimeboyJournalForm(const QByteArray& record);

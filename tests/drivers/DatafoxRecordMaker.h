#pragma once
// Datafox and Timeboy records laid out as the libraries deliver them.

#include <QByteArray>
#include <QDate>
#include <QStringList>

// An invalid date writes 31 February.
inline QByteArray DateBytes(const QDate& day)
{
  const QDate shown = day.isValid() ? day : QDate(2024, 2, 1);
  QByteArray bytes;
  for (int value : {shown.year() / 100, shown.year() % 100, shown.month(), day.isValid() ? day.day() : 31})
    bytes += static_cast<char>(value);
  return bytes;
}

// The job text is written as given (with its '#'); the last byte is the one
// the library adds.
inline QByteArray DatafoxRecord(int kind, int code, const QDate& day, int hour, int minute, const QByteArray& card,
                                const QByteArray& job)
{
  QByteArray record = "x" + QByteArray::number(kind).rightJustified(2, '0') + " " + QByteArray::number(code) + "   ";
  record += DateBytes(day);
  record += static_cast<char>(hour);
  record += static_cast<char>(minute);
  record += ' ';
  record += card;
  record += QByteArray(43 - record.size(), '\0');
  return record + job + "Z";
}

// Four cards of seven bytes; the job text from byte 42, padded with NUL up
// to the '#' on byte 99.
inline QByteArray TimeboyRecord(int kind, int code, const QDate& day, int hour, int minute, const QStringList& cards,
                                const QByteArray& job)
{
  QByteArray record = QByteArray::number(kind).rightJustified(3, '0') + QByteArray::number(code).leftJustified(4, ' ');
  record += DateBytes(day);
  record += static_cast<char>(hour);
  record += static_cast<char>(minute);
  record += '\0';
  for (const QString& card : cards)
    record += card.toLatin1().leftJustified(7, '\0');
  record += job;
  record += QByteArray(99 - record.size(), '\0');
  return record + "#";
}

// A Timeboy trip record; its number begins with the kind 101.
inline QByteArray GpsRecord(int number, const QByteArray& car, const QDate& day, int hour, int minute,
                            const QByteArray& impulses, const QByteArray& gps)
{
  QByteArray record = QByteArray::number(number).leftJustified(6, '\0');
  record += car.leftJustified(6, '\0');
  record += DateBytes(day);
  record += static_cast<char>(hour);
  record += static_cast<char>(minute);
  record += '\0';
  record += impulses.leftJustified(11, '\0');
  record += gps + '\0';
  return record.leftJustified(100, '\0');
}

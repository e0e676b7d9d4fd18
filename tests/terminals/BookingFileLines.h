#pragma once
// The lines of the booking files the tests write: line i of a person books
// function code 1 at a day and minute of March 2024 of its own (i below 16800).

#include <QByteArray>
#include <QString>

inline QByteArray BookingFileLine(const QString& person, int i)
{
  return QStringLiteral("0;%1;%2.03.24;%3:%4;1;;\n")
      .arg(person)
      .arg(i / 600 + 1, 2, 10, QLatin1Char('0'))
      .arg(7 + i % 600 / 60)
      .arg(i % 60, 2, 10, QLatin1Char('0'))
      .toLatin1();
}

/*
 * Gives each test a fresh database state and one simulated terminal, with helpers to fill its
 * booking list, run a driver operation and read back what was stored or called. Setup stores the
 * library setting before it resets the libraries, and installs the device last, at the port and
 * address the helpers share. The simulator is reached through static calls, so it is cleared
 * before and after a test.
 */
#pragma once
// A TMR terminal (type 6) defined as terminal 5, "Com 1" (port 4) address
// 3, served by the simulated library, with two persons: Anna (7, card 1234,
// books jobs) and Bert (11, card 777).

#include "terminals/NativeTermFixture.h"

#include "drivers/TermBbs.h"
#include "platform/Journal.h"
#include "platform/Profile.h"
#include "platform/SimBbs.h"
#include "platform/TerminalLibraries.h"

#include <QFile>
#include <QRegularExpression>

inline constexpr quint8 kPort = 4, kAddress = 3; // Interface 3 is "Com 1"

class BbsTest : public NativeTermTest {
protected:
  void SetUp() override
  {
    NativeTermTest::SetUp();
    for (const char* table : {"jb202403", "CalcBDE", "ec202403", "McDef", "bk208912", "bk199001"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
    CSimBbs::Clear();
    ApplicationProfile()->setValue(QString::fromLatin1(kLibrariesSetting), QStringLiteral("simulated"));
    ResetTerminalLibraries();
    BbsLibrary().Ordinal9();
    Exec(QStringLiteral("INSERT INTO TermDef (Code, TermNr, Name, TermType, Interface) VALUES (5, '3', 'Halle', 6, '3')"));
    Exec(QStringLiteral("INSERT INTO PersStam (Name, FileNr, CardNr, Time1, InJob) VALUES ('Anna', 7, '1234', 1, 'T'),"
                        " ('Bert', 11, '777', 1, 'F')"));
    CSimBbsDevice device;
    device.port = kPort;
    device.address = kAddress;
    CSimBbs::Install(device);
  }
  void TearDown() override
  {
    CSimBbs::Clear();
    NativeTermTest::TearDown();
  }

  // The text is taken as a C string and ends at its first NUL. Lines that need a NUL inside must
  // be added through CSimBbs::Edit.
  static void AddLines(std::initializer_list<std::pair<int, const char*>> lines)
  {
    CSimBbs::Edit(kPort, kAddress, [&](CSimBbsDevice& device) {
      for (const auto& [type, data] : lines)
        device.lists[2].emplace_back(static_cast<quint8>(type), QByteArray(data));
    });
  }
  static size_t BookingLines() { return CSimBbs::Device(kPort, kAddress).lists[2].size(); }
  // The start anchor and the blank after the name keep "Ordinal3" from matching "Ordinal31 ...".
  static QStringList Calls(const QString& name)
  {
    return CSimBbs::Calls().filter(QRegularExpression(QLatin1Char('^') + name + QLatin1Char(' ')));
  }
  // Rows come in the order they were stored, not by time, so tests can check the order of
  // processing.
  static QString Bookings(const QString& table)
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', `Date`, Time, OrgTime, PersId, Mc, GtTn, GsTn)"
                                 " ORDER BY rec_num SEPARATOR ' ') FROM ")
                  + table);
  }

  template <class Driver = CTermBbs>
  int Run(int (CTermBase::*operation)(QString&))
  {
    // A new driver for each run means that nothing carries over in the object between two reads.
    Driver term;
    term.SetClock(clock);
    term.CommDlg = &link;
    QString code = QStringLiteral("5");
    return (term.*operation)(code);
  }
  int Read() { return Run(&CTermBase::ReadBookings); }
  static QByteArray DataJournal()
  {
    QFile file(LogFolder() + QStringLiteral("/db202403.txt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  RecordingCommLink link;
};

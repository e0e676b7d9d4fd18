#pragma once
// A text-protocol terminal (type 8 or 15) defined in TermDef as code 5,
// TermNr "1", and served by the text simulator over a pty or loopback TCP;
// the waits scaled so that a reply cut with a pause of 150 ms is still read
// whole.

#include "terminals/NativeTermFixture.h"

#include "common/data/Database.h"
#include "platform/Profile.h"
#include "support/TextTermSim.h"
#include "terminals/TermTransport.h"

#include <memory>

class TextTermTest : public NativeTermTest {
protected:
  void SetUp() override
  {
    NativeTermTest::SetUp();
    CTransportTimings& timings = TransportTimings();
    // Waits that end early when the terminal answers are long, for a loaded
    // machine; only silence costs them in full.
    timings.second = 200; // the serial line's total wait: one second
    timings.replyWait = 1000;
    timings.replyGap = 60;
    for (const char* table : {"bk202401", "calcta", "TermMark"})
      Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(table));
  }

  CTextTermSim& ServeText(CTextTermSim::Protocol protocol, Line line, int termType)
  {
    text = std::make_unique<CTextTermSim>(protocol);
    text->cutPauseMs = 150;
    QString telephon;
    int port = 0;
    if (line == Line::Tcp) {
      port = text->ListenTcp();
      telephon = QStringLiteral("IP=127.0.0.1");
    } else {
      ApplicationProfile()->setValue(QStringLiteral("SerialPorts/COM2"), text->OpenPty());
    }
    Exec(QStringLiteral("DELETE FROM TermDef"));
    Exec(QStringLiteral("INSERT INTO TermDef (Code, TermNr, Name, TermType, Interface, Telephon, port) VALUES (5, '1', "
                        "'Tor', %1, 'COM2', %2, %3)")
           .arg(termType)
           .arg(SqlLiteral(telephon))
           .arg(port));
    return *text;
  }

  void TearDown() override
  {
    text.reset();
    NativeTermTest::TearDown();
  }

  static QString Bookings(const QString& table)
  {
    return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', Id, `Date`, Time, Sft, PersId, Mc, GsTn, GtTn) "
                                 "ORDER BY rec_num SEPARATOR ' ') FROM ")
                  + table);
  }

  std::unique_ptr<CTextTermSim> text;
};

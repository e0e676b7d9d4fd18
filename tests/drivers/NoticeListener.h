#pragma once
// A receiver of the local notices (ports 1000 and 1003) on a free loopback
// port, which it sets as the port's setting. It takes every message that
// arrived and keeps those of the right form: magic, version and one text
// element.

#include "common/data/TACommunicator.h"

#include <QTcpServer>

class NoticeListener {
public:
  explicit NoticeListener(LocalPort port);
  // The well-formed notices received so far, waiting up to waitMs for a
  // connection that is still on its way.
  int Notices(int waitMs = 200);
  // A port on which nobody listens, as the port's setting.
  static void SetClosedPort(LocalPort port);

private:
  QTcpServer m_server;
  int m_nNotices = 0;
};

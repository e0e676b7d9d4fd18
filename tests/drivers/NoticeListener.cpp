/*
 * Stands in for the receiver of a local notice: it listens on a port the system picks, writes that
 * port into the profile where the sender looks it up, and counts well-formed messages, adding up
 * over calls.
 */
#include "NoticeListener.h"

#include "common/data/CommMsg.h"
#include "platform/Profile.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

NoticeListener::NoticeListener(LocalPort port)
{
  EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
  ApplicationProfile()->setValue(LocalPortKey(port), m_server.serverPort());
}

int NoticeListener::Notices(int waitMs)
{
  while (m_server.hasPendingConnections() || m_server.waitForNewConnection(waitMs)) {
    QTcpSocket* peer = m_server.nextPendingConnection();
    if (!peer)
      break;
    QByteArray bytes;
    // A message ends when the peer disconnects or sends nothing for 500 ms.
    while (peer->waitForReadyRead(500))
      bytes += peer->readAll();
    bytes += peer->readAll();
    const auto message = COXCommMsg::Read(bytes);
    if (message && message->Elements().size() == 1 && message->Elements()[0].type == VT_BSTR)
      ++m_nNotices;
    delete peer;
  }
  return m_nNotices;
}

void NoticeListener::SetClosedPort(LocalPort port)
{
  QTcpServer probe;
  EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 free = probe.serverPort();
  probe.close();
  ApplicationProfile()->setValue(LocalPortKey(port), free);
}

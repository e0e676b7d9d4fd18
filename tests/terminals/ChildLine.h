#pragma once
// The lines the tests' child programs say on stdout.

#include <QDeadlineTimer>
#include <QProcess>

// Waits for the next line a child says on stdout and tells whether it is text.
inline bool WaitForChildLine(QProcess& child, const char* text)
{
  const QDeadlineTimer deadline(60000);
  while (!child.canReadLine() && !deadline.hasExpired())
    if (!child.waitForReadyRead(int(deadline.remainingTime())))
      break;
  return child.readLine().trimmed() == text;
}

/*
 * Collects the notices controls send and drives the controls by key events: a test builds its
 * control inside the window, gives it the focus, types, then reads codes and records back.
 */
#include "ControlTest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

int CNoticeWindow::OnNotify(int code, NotifyRecord& record)
{
  // The copy is stored before the hook runs, so what onNotice changes in the record goes back
  // through the reference but not into notices.
  notices.push_back({code, record});
  if (onNotice)
    onNotice(code, record);
  return 1;
}

std::vector<int> CNoticeWindow::Codes() const
{
  std::vector<int> codes;
  for (const Notice& notice : notices)
    codes.push_back(notice.code);
  return codes;
}

NotifyRecord CNoticeWindow::Find(int code) const
{
  for (const Notice& notice : notices)
    if (notice.code == code)
      return notice.record;
  ADD_FAILURE() << "no notice " << code;
  // ADD_FAILURE does not end the test, so the caller goes on with an empty record.
  return {};
}

void FocusControl(QWidget* control)
{
  QWidget* window = control->window();
  window->show();
  window->activateWindow();
  // Keyboard focus takes effect in an active window, hence the wait before setFocus.
  EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  control->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
}

void TypeText(QWidget* control, const QString& text)
{
  for (const QChar ch : text) {
    if (ch == u'\b') {
      QTest::keyClick(control, Qt::Key_Backspace);
    } else if (ch.unicode() < 128) {
      QTest::keyClick(control, ch.toLatin1());
    } else {
      // keyClick asserts on characters beyond ASCII.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(control, &press);
      QApplication::sendEvent(control, &release);
    }
  }
}

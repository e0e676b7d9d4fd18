#pragma once
// Helpers of the control tests: a window that records the notices of the
// controls inside it, giving a control the focus, and typing.

#include "common/gui/Notify.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

struct Notice {
  int code;
  NotifyRecord record;
};

class CNoticeWindow : public QWidget, public CNotifyReceiver {
public:
  int OnNotify(int code, NotifyRecord& record) override;

  std::vector<int> Codes() const;
  // The first notice with the code; fails the test when there is none.
  NotifyRecord Find(int code) const;

  std::vector<Notice> notices;
  // Runs on every notice, as a dialog's handler would.
  std::function<void(int code, NotifyRecord& record)> onNotice;
};

// Shows the control's window, makes it active and gives the control the focus.
void FocusControl(QWidget* control);
// Types the text, one key event pair per character; "\b" is Backspace.
void TypeText(QWidget* control, const QString& text);

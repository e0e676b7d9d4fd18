#pragma once
// The one way the system asks the user something in a box. Widget-free: the
// window layer registers a presenter at start-up; tests script the answers.
// Without a user (background modes, or no presenter) a box never blocks: its
// text goes to the journal and the default answer comes back. A box asked
// for by another thread is shown by the GUI thread while the asking thread
// waits; when the GUI thread does not take it within a few seconds (no event
// loop runs, or it waits for the asking thread) the box is journalled.

#include <QString>
#include <functional>

// Buttons, icon and default button, combined with |.
enum MessageStyle : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONSTOP = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
};

// The answer, by the button pressed.
enum MessageAnswer : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
};

struct MessageRequest {
  QString text;
  QString title;
  unsigned style = MB_OK;

  unsigned Buttons() const { return style & 0xF; }
  // The answer of the default button (the first unless MB_DEFBUTTON2/3).
  int DefaultAnswer() const;
};

using MessageHandler = std::function<int(const MessageRequest&)>;

// Shows a message and returns the answer. An empty title gives the
// application title.
int ShowMessage(const QString& text, unsigned style = MB_OK, const QString& title = QString());

void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// The presenter that shows boxes on screen (set by the window layer).
void SetMessagePresenter(MessageHandler presenter);
// A hook that takes precedence over everything (tests), called on the thread
// that asks; empty to remove. Returns the hook it replaces.
MessageHandler SetMessageHook(MessageHandler hook);
// Running without a user: boxes are journalled and answered by default.
void SetUnattended(bool unattended);
bool IsUnattended();

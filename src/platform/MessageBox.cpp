#include "platform/MessageBox.h"

#include "platform/Journal.h"

namespace {
QString g_appTitle = QStringLiteral("Quorvalis");
MessageHandler g_presenter;
MessageHandler g_hook;
bool g_unattended = false;

// The answers of the buttons of each button set, in the order shown.
std::vector<int> AnswersOf(unsigned buttons)
{
  switch (buttons) {
  case MB_OKCANCEL: return {IDOK, IDCANCEL};
  case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
  case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
  case MB_YESNO: return {IDYES, IDNO};
  case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
  default: return {IDOK};
  }
}
} // namespace

int MessageRequest::DefaultAnswer() const
{
  const std::vector<int> answers = AnswersOf(Buttons());
  size_t index = 0;
  if (style & MB_DEFBUTTON2)
    index = 1;
  else if (style & MB_DEFBUTTON3)
    index = 2;
  return answers[std::min(index, answers.size() - 1)];
}

int ShowMessage(const QString& text, unsigned style, const QString& title)
{
  const MessageRequest request{text, title.isEmpty() ? g_appTitle : title, style};
  if (g_hook)
    return g_hook(request);
  if (g_unattended || !g_presenter) {
    WriteJournalLine(request.title + QStringLiteral(": ") + request.text);
    return request.DefaultAnswer();
  }
  return g_presenter(request);
}

void SetApplicationTitle(const QString& title) { g_appTitle = title; }
QString ApplicationTitle() { return g_appTitle; }
void SetMessagePresenter(MessageHandler presenter) { g_presenter = std::move(presenter); }
void SetMessageHook(MessageHandler hook) { g_hook = std::move(hook); }
void SetUnattended(bool unattended) { g_unattended = unattended; }
bool IsUnattended() { return g_unattended; }

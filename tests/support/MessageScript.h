#pragma once
// Scripts the answers of message boxes and file dialogs for one test, and
// records what was shown. A box nobody expected, or an expected one that
// never came, fails the test. Outside a script every box and file dialog
// fails the test (the test main installs that).

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <deque>
#include <mutex>
#include <vector>

class MessageScript {
public:
  MessageScript();
  ~MessageScript();
  MessageScript(const MessageScript&) = delete;
  MessageScript& operator=(const MessageScript&) = delete;

  // The next box is answered so; its text must contain textPart when given.
  void Expect(int answer, const QString& textPart = QString());
  // The next file dialog returns path (empty: cancelled).
  void ExpectFile(const QString& path);

  const std::vector<MessageRequest>& Shown() const { return m_shown; }
  const std::vector<FileDialogRequest>& FileDialogs() const { return m_fileDialogs; }

private:
  struct Answer {
    int answer;
    QString textPart;
  };
  int AnswerBox(const MessageRequest& request);
  QString AnswerFileDialog(const FileDialogRequest& request);

  std::mutex m_lock;  // boxes may come from worker threads
  std::deque<Answer> m_answers;
  std::deque<QString> m_files;
  std::vector<MessageRequest> m_shown;
  std::vector<FileDialogRequest> m_fileDialogs;
  MessageHandler m_outerHook;
  FileDialogHandler m_outerFileHook;
};

// Installed by the test main: every box and file dialog that no script
// answers fails the current test and gets the default answer (a file dialog:
// cancelled).
void FailUnscriptedPrompts();

// Lets boxes and file dialogs through to the seam itself (presenter or
// journal) while it lives, for tests of the seam.
class UnhookedPrompts {
public:
  UnhookedPrompts();
  ~UnhookedPrompts();
  UnhookedPrompts(const UnhookedPrompts&) = delete;
  UnhookedPrompts& operator=(const UnhookedPrompts&) = delete;

private:
  MessageHandler m_hook;
  FileDialogHandler m_fileHook;
};

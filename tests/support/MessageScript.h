#pragma once
// Scripts the answers of message boxes and file dialogs for one test, and
// records what was shown. A box nobody expected, or an expected one that
// never came, fails the test.

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <deque>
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
  std::deque<Answer> m_answers;
  std::deque<QString> m_files;
  std::vector<MessageRequest> m_shown;
  std::vector<FileDialogRequest> m_fileDialogs;
};

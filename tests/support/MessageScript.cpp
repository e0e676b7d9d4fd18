/*
 * Puts a test's queued answers behind the message box and file dialog hooks. The constructors swap
 * their own hooks in and keep the ones they replaced, the destructors put those back, so these
 * objects can nest but must end in reverse order of their creation. A request is recorded first
 * and then takes the front entry of its queue.
 */
#include "support/MessageScript.h"

#include <gtest/gtest.h>

// The queues and the lock are declared before the two hook members, so they already exist when the
// first hook can be called.
MessageScript::MessageScript()
    : m_outerHook(SetMessageHook([this](const MessageRequest& request) { return AnswerBox(request); }))
    , m_outerFileHook(SetFileDialogHook([this](const FileDialogRequest& request) { return AnswerFileDialog(request); }))
{
}

MessageScript::~MessageScript()
{
  // The hooks capture this, so they are taken out before anything else ends.
  SetMessageHook(std::move(m_outerHook));
  SetFileDialogHook(std::move(m_outerFileHook));
  EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted message answer(s) never asked for";
  EXPECT_TRUE(m_files.empty()) << m_files.size() << " scripted file name(s) never asked for";
}

void MessageScript::Expect(int answer, const QString& textPart)
{
  const std::lock_guard guard(m_lock);
  m_answers.push_back({answer, textPart});
}

void MessageScript::ExpectFile(const QString& path)
{
  const std::lock_guard guard(m_lock);
  m_files.push_back(path);
}

int MessageScript::AnswerBox(const MessageRequest& request)
{
  const std::lock_guard guard(m_lock);
  m_shown.push_back(request);
  if (m_answers.empty()) {
    ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
    // The failure does not stop the code under test, so it still needs an answer to go on with.
    return request.DefaultAnswer();
  }
  const Answer next = m_answers.front();
  m_answers.pop_front();
  // An empty textPart is contained in every text and so accepts any box.
  EXPECT_TRUE(request.text.contains(next.textPart))
      << "message box \"" << request.text.toStdString() << "\" lacks \"" << next.textPart.toStdString() << "\"";
  return next.answer;
}

QString MessageScript::AnswerFileDialog(const FileDialogRequest& request)
{
  const std::lock_guard guard(m_lock);
  m_fileDialogs.push_back(request);
  if (m_files.empty()) {
    ADD_FAILURE() << "unexpected file dialog: " << request.title.toStdString();
    return QString();
  }
  const QString path = m_files.front();
  m_files.pop_front();
  return path;
}

void FailUnscriptedPrompts()
{
  SetMessageHook([](const MessageRequest& request) {
    ADD_FAILURE() << "message box without a script: \"" << request.text.toStdString() << "\" ("
                  << request.title.toStdString() << ")";
    return request.DefaultAnswer();
  });
  SetFileDialogHook([](const FileDialogRequest& request) {
    ADD_FAILURE() << "file dialog without a script: \"" << request.title.toStdString() << "\"";
    return QString();
  });
}

UnhookedPrompts::UnhookedPrompts()
    : m_hook(SetMessageHook(nullptr))
    , m_fileHook(SetFileDialogHook(nullptr))
{
}

UnhookedPrompts::~UnhookedPrompts()
{
  SetMessageHook(std::move(m_hook));
  SetFileDialogHook(std::move(m_fileHook));
}

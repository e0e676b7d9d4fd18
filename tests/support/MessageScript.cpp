#include "support/MessageScript.h"

#include <gtest/gtest.h>

MessageScript::MessageScript()
{
  SetMessageHook([this](const MessageRequest& request) {
    m_shown.push_back(request);
    if (m_answers.empty()) {
      ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
      return request.DefaultAnswer();
    }
    const Answer next = m_answers.front();
    m_answers.pop_front();
    EXPECT_TRUE(request.text.contains(next.textPart))
        << "message box \"" << request.text.toStdString() << "\" lacks \"" << next.textPart.toStdString() << "\"";
    return next.answer;
  });
  SetFileDialogHook([this](const FileDialogRequest& request) {
    m_fileDialogs.push_back(request);
    if (m_files.empty()) {
      ADD_FAILURE() << "unexpected file dialog: " << request.title.toStdString();
      return QString();
    }
    const QString path = m_files.front();
    m_files.pop_front();
    return path;
  });
}

MessageScript::~MessageScript()
{
  SetMessageHook(nullptr);
  SetFileDialogHook(nullptr);
  EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " scripted message answer(s) never asked for";
  EXPECT_TRUE(m_files.empty()) << m_files.size() << " scripted file name(s) never asked for";
}

void MessageScript::Expect(int answer, const QString& textPart) { m_answers.push_back({answer, textPart}); }

void MessageScript::ExpectFile(const QString& path) { m_files.push_back(path); }

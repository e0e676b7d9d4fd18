/*
 * Runs the queued steps in place of modal dialogs: while the object lives its hook sends each
 * dialog to Run, which hands the caller the result the step left.
 */
#include "support/ModalScript.h"

#include "platform/MessageBox.h"

ModalScript::ModalScript()
    : m_outerHook(SetModalHook([this](QDialog& dialog) { return Run(dialog); }))
{
}

ModalScript::~ModalScript()
{
  SetModalHook(std::move(m_outerHook));
  EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " scripted dialog(s) never opened";
}

int ModalScript::Run(QDialog& dialog)
{
  if (m_steps.empty()) {
    ADD_FAILURE() << "unexpected modal dialog: \"" << dialog.windowTitle().toStdString() << "\"";
    return IDCANCEL;
  }
  // Taken off first: a dialog the step opens takes the next one.
  const auto step = std::move(m_steps.front());
  m_steps.pop_front();
  step(dialog);
  // A step for another dialog type works nothing, so its dialog can end up here too.
  if (dialog.isVisible()) {
    ADD_FAILURE() << "modal dialog \"" << dialog.windowTitle().toStdString() << "\" still open after its step";
    return IDCANCEL;
  }
  return dialog.result();
}

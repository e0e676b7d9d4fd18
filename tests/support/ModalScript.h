#pragma once
// Scripts the modal dialogs of one test: each expected dialog gets a step
// that works its controls (by id) as a user would and ends it. Dialogs
// opened from a step's handlers take the next steps, so nested dialogs are
// scripted in the order they open. A dialog nobody expected, one a step left
// open, or a step that never ran fails the test.

#include "platform/ModalDialog.h"

#include <QDialog>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <typeinfo>

class ModalScript {
public:
  ModalScript();
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  // The next modal dialog must be a T; step works it.
  template <class T, class Step>
  void Expect(Step step)
  {
    m_steps.push_back([step](QDialog& dialog) {
      if (auto* expected = dynamic_cast<T*>(&dialog))
        step(*expected);
      else
        ADD_FAILURE() << "modal dialog \"" << dialog.windowTitle().toStdString() << "\" is no "
                      << typeid(T).name();
    });
  }

private:
  int Run(QDialog& dialog);

  std::deque<std::function<void(QDialog&)>> m_steps;
  ModalHandler m_outerHook;
};

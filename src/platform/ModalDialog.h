#pragma once
// The one way a dialog runs modally, a seam like the message box's: tests
// install a hook that receives the dialog once it has started (shown, filled
// by its start-up) and works its controls for the user. A dialog opened from
// the handler of another reaches the hook again, so nested dialogs are
// scripted as well.

#include <functional>

class QDialog;

// Answers for the user: returns the dialog's result. A dialog the hook left
// open is ended with that result.
using ModalHandler = std::function<int(QDialog&)>;

// Runs the started dialog modally and returns its result; without a hook
// the dialog's own event loop runs until the user ends it.
int RunModal(QDialog& dialog);
// Empty to remove. Returns the hook it replaces.
ModalHandler SetModalHook(ModalHandler hook);

#pragma once
// The one way the system asks for a file name. Widget-free like the message
// seam: the window layer registers the dialog, tests script the answer.

#include <QString>
#include <functional>

struct FileDialogRequest {
  bool save = false;       // a save dialog, else open
  QString filter;          // "Text (*.txt)|*.txt|All (*.*)|*.*||", first entry chosen
  QString title;
  QString defaultExtension; // appended when the name has none
  QString initialPath;
  bool mustExist = true;   // open dialogs only
  bool folder = false;     // asks for a folder, not a file
};

using FileDialogHandler = std::function<QString(const FileDialogRequest&)>;

// The chosen path, or an empty text when the user cancels (or nobody is there).
QString AskFileName(const FileDialogRequest& request);

void SetFileDialogPresenter(FileDialogHandler presenter);
// Returns the hook it replaces.
FileDialogHandler SetFileDialogHook(FileDialogHandler hook);

#pragma once
// The one way the system opens its help file. Widget-free: the window layer
// registers the viewer (the desktop's handler of the file), tests record
// what was asked. A file the viewer cannot show is said in a message.

#include <QString>
#include <functional>

using HelpViewerHandler = std::function<void(const QString& path)>;

// Opens the help file; a relative path is taken from the program's folder.
void ShowHelpFile(const QString& path);

void SetHelpViewerPresenter(HelpViewerHandler presenter);
void SetHelpViewerHook(HelpViewerHandler hook);

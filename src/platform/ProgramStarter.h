#pragma once
// Starting outside programs: detached, with an argument list, never through
// a shell. Tests put a starter of their own in place to watch the starts.

#include <QString>
#include <QStringList>
#include <functional>

// False when the program could not be started.
bool StartProgram(const QString& program, const QStringList& arguments);

// Starts the program once per argument list, each after the one before has
// ended (a run that does not start counts as ended), without waiting here.
void StartProgramsInOrder(const QString& program, const QList<QStringList>& argumentLists);

// Shows the file with the viewer program (the desktop's is "xdg-open")
// without waiting for it. A missing file, a viewer that does not start or
// one that ends with an error (xdg-open finds no program for the file) is
// said in a message naming the file.
void ShowInViewer(const QString& viewer, const QString& path);

// Tests watch the starts; empty restores QProcess::startDetached.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
void SetProgramStarter(ProgramStarter starter);

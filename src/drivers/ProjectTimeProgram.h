#pragma once
// The project-time program, started with "/CALCBOOKINGS" after a dialog run
// that read bookings. Its command is the setting "Programs/ProjectTime"
// (default "Taskwell.exe"); it starts detached, without a shell, and a
// program that does not start is silent.

#include <QString>
#include <QStringList>
#include <functional>

void StartProjectTimeProgram();

// Tests watch the starts; empty restores QProcess::startDetached.
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
void SetProgramStarter(ProgramStarter starter);

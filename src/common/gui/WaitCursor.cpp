/*
 * Qt stacks override cursors, so nested objects each undo their own.
 */
#include "common/gui/WaitCursor.h"

#include <QApplication>

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

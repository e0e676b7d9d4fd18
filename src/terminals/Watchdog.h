#pragma once
// The moment the time tasks last showed life: every scheduler tick renews
// it, and so do long tasks as they go (recalculating everyone, imports), so
// that a watcher on another thread can tell a stalled process from a busy
// one. Safe to read from any thread.

#include <QDateTime>

void RenewWatchdogStamp();
// Invalid before the first renewal.
QDateTime WatchdogStamp();

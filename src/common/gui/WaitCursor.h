#pragma once
// The hourglass while a window works on the user's behalf: shown for the
// lifetime of the object and restored when it ends, on every path out.

class WaitCursor {
public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

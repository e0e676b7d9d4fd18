#pragma once
// The edit of signed hours and minutes, +HHH:MM, as the balances are
// shown (FormatSignedMinutes) and read back (ParseSignedMinutes). Unlike
// the time edits it tells its parent nothing of the keys.

#include "common/gui/TimeLayoutEdit.h"

class CSignedTimeEdit : public CTimeLayoutEdit {
  Q_OBJECT
public:
  explicit CSignedTimeEdit(QWidget* parent = nullptr);

protected:
  TimeLayout Layout() const override;
  bool SendsKeyNotice() const override { return false; }
};

// The same edit as a type of its own, for the work-time overview.
class CSignedTimeEditEx : public CSignedTimeEdit {
  Q_OBJECT
public:
  explicit CSignedTimeEditEx(QWidget* parent = nullptr);
};

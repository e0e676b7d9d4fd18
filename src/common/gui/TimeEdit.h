#pragma once
// The edits in which users type times as integer minutes: the time of day
// (HH:MM, or HH,hh in decimal mode), durations (hours up to 99), extended
// clock times that reach into the day before or after (±HH:MM), and
// account values. Each tells its parent of every key (notice 2000). The
// formatting and parsing themselves are the widget-free functions of
// MinutesFormat.h and MinutesParse.h, which the calculation also uses.

#include "common/gui/TimeLayoutEdit.h"

class CTimeEdit : public CTimeLayoutEdit {
  Q_OBJECT
public:
  explicit CTimeEdit(QWidget* parent = nullptr);

  bool m_bDecimal = false;  // show and read decimal hours in this control

  // The text as minutes: -1 while a "_" is left or a part is out of range.
  virtual int GetMinutes() const;
  // The same reading of a given text, without the placeholder test.
  int ParseText(const QString& text) const;
  virtual QString FormatMinutes(int minutes, bool leadingZero) const;
  virtual QString FormatByMask(int minutes, const QString& mask) const;
  // Shows the minutes (" 8:30").
  virtual void SetMinutes(int minutes);
  static int NowMinutes();
  static QString NowHms();

protected:
  TimeLayout Layout() const override;
  bool SendsKeyNotice() const override { return true; }
  void focusOutEvent(QFocusEvent* event) override;
  // A field left holding only the empty pattern is emptied; a wrong time
  // stays as typed.
  virtual void OnKillFocusReflect();
};

class CDurationEdit : public CTimeEdit {
  Q_OBJECT
public:
  explicit CDurationEdit(QWidget* parent = nullptr);

  int GetMinutes() const override;
  // A complete text as minutes (hours 0..98), else -1.
  virtual int ParseDuration(const QString& text) const;
};

class CExtendedTimeEdit : public CDurationEdit {
  Q_OBJECT
public:
  explicit CExtendedTimeEdit(QWidget* parent = nullptr);

  // Negative values come in the stored form (value + 9999); -99999 for a
  // placeholder or hours of 48 or more, -99 for minutes out of range.
  int GetMinutes() const override;
  int ParseDuration(const QString& text) const override;
  QString FormatMinutes(int minutes, bool leadingZero) const override;
  QString FormatByMask(int minutes, const QString& mask) const override;
  // Takes the stored form as well: "- 1:30" for -90 and for 9909.
  void SetMinutes(int minutes) override;

protected:
  TimeLayout Layout() const override;
  void OnKillFocusReflect() override;
};

class CAccountTimeEdit : public CTimeEdit {
  Q_OBJECT
public:
  explicit CAccountTimeEdit(QWidget* parent = nullptr);

  // Signed hours of any length and minutes, or hundredths when
  // g_nDecimalHours is 1.
  int GetMinutes() const override;
  QString FormatMinutesRounded(int minutes) const;
  QString FormatByMaskEx(int minutes, const QString& mask, int zeroMode) const;
};

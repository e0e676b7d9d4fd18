#include "common/gui/TimeEdit.h"

#include "common/format/MinutesFormat.h"
#include "common/format/MinutesParse.h"

CTimeEdit::CTimeEdit(QWidget* parent)
    : CTimeLayoutEdit(parent)
{
}

int CTimeEdit::GetMinutes() const
{
  return TimeTextToMinutes(text(), m_bDecimal);
}

int CTimeEdit::ParseText(const QString& text) const
{
  return ParseTimeText(text, m_bDecimal);
}

QString CTimeEdit::FormatMinutes(int minutes, bool leadingZero) const
{
  return FormatTimeMinutes(minutes, leadingZero, m_bDecimal);
}

QString CTimeEdit::FormatByMask(int minutes, const QString& mask) const
{
  return FormatTimeByMask(minutes, mask, m_bDecimal);
}

void CTimeEdit::SetMinutes(int minutes)
{
  setText(FormatTimeMinutes(minutes, false));
}

int CTimeEdit::NowMinutes()
{
  return ::NowMinutes();
}

QString CTimeEdit::NowHms()
{
  return ::NowHms();
}

TimeLayout CTimeEdit::Layout() const
{
  return {{5, {2}, m_bDecimal ? u',' : u':'}, QStringLiteral("__:__")};
}

void CTimeEdit::focusOutEvent(QFocusEvent* event)
{
  CTimeLayoutEdit::focusOutEvent(event);
  OnKillFocusReflect();
}

void CTimeEdit::OnKillFocusReflect()
{
  // Only the untouched pattern goes: a wrong time stays for the dialog's
  // check to refuse, instead of turning into an empty 0:00.
  if (text() == Layout().emptyPattern)
    clear();
}

CDurationEdit::CDurationEdit(QWidget* parent)
    : CTimeEdit(parent)
{
}

int CDurationEdit::GetMinutes() const
{
  return DurationTextToMinutes(text());
}

int CDurationEdit::ParseDuration(const QString& text) const
{
  return ::ParseDuration(text);
}

CExtendedTimeEdit::CExtendedTimeEdit(QWidget* parent)
    : CDurationEdit(parent)
{
}

int CExtendedTimeEdit::GetMinutes() const
{
  return ExtendedTextToMinutes(text());
}

int CExtendedTimeEdit::ParseDuration(const QString& text) const
{
  return ParseExtendedDuration(text);
}

QString CExtendedTimeEdit::FormatMinutes(int minutes, bool leadingZero) const
{
  return FormatTimeMinutes(minutes, leadingZero);
}

QString CExtendedTimeEdit::FormatByMask(int minutes, const QString& mask) const
{
  return FormatExtendedByMask(minutes, mask);
}

void CExtendedTimeEdit::SetMinutes(int minutes)
{
  setText(ExtendedTimeText(minutes));
}

TimeLayout CExtendedTimeEdit::Layout() const
{
  // Starts from "__:__": the second hour digit overwrites the pattern's
  // separator, the colon goes to place 3, the last minute digit extends the
  // text to six places.
  return {{6, {3}, u':'}, QStringLiteral("__:__"), true, 2, true};
}

void CExtendedTimeEdit::OnKillFocusReflect()
{
  // Keeps what was typed, also an incomplete value.
}

CAccountTimeEdit::CAccountTimeEdit(QWidget* parent)
    : CTimeEdit(parent)
{
}

int CAccountTimeEdit::GetMinutes() const
{
  return ParseAccountTime(text());
}

QString CAccountTimeEdit::FormatMinutesRounded(int minutes) const
{
  return FormatAccountMinutesRounded(minutes);
}

QString CAccountTimeEdit::FormatByMaskEx(int minutes, const QString& mask, int zeroMode) const
{
  return FormatAccountByMaskEx(minutes, mask, zeroMode);
}

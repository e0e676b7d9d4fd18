/*
 * Gives the shared time edit its seven-place signed layout, with the colon at index 4.
 */
#include "common/gui/SignedTimeEdit.h"

CSignedTimeEdit::CSignedTimeEdit(QWidget* parent)
    : CTimeLayoutEdit(parent)
{
}

TimeLayout CSignedTimeEdit::Layout() const
{
  return {{7, {4}, u':'}, QStringLiteral("+___:__"), true};
}

CSignedTimeEditEx::CSignedTimeEditEx(QWidget* parent)
    : CSignedTimeEdit(parent)
{
}

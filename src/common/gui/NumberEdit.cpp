/*
 * An edit that lets its base class handle each character and then takes back a result whose
 * magnitude is too large.
 */
#include "common/gui/NumberEdit.h"

#include "common/format/TextUtil.h"

#include <QPalette>
#include <cstdlib>

CNumberEdit::CNumberEdit(QWidget* parent)
    : CKitEdit(parent)
{
  SetColors(Qt::black, Qt::white);
}

QString CNumberEdit::GetText() const
{
  // With the width 6, "12" becomes "12" and three blanks; a number longer than five characters is
  // not cut.
  return QString::number(LeadingInt(text())).leftJustified(m_nWidth - 1, u' ');
}

void CNumberEdit::SetNumberText(const QString& text)
{
  const int number = LeadingInt(text);
  setText(number == 0 ? QString() : QString::number(number));
}

void CNumberEdit::SetColors(const QColor& text, const QColor& back)
{
  QPalette colors = palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    colors.setColor(group, QPalette::Text, text);
    colors.setColor(group, QPalette::Base, back);
  }
  colors.setColor(QPalette::Disabled, QPalette::Base, colors.color(QPalette::Disabled, QPalette::Button));
  setPalette(colors);
}

void CNumberEdit::OnChar(QChar ch, QKeyEvent* event)
{
  const QString before = text();
  const int cursor = cursorPosition();
  CKitEdit::OnChar(ch, event);
  // With the maximum 40, typing 1 after "4" gives 41, so "4" comes back with the cursor where it
  // was.
  if (std::abs(LeadingInt(QString(text()).remove(u'_'))) > m_nMaximum)
    ShowText(before, cursor);
}

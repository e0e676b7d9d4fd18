// The re-chaining of later days: a changed balance carried through the stored day rows.

#include "calc/TimeCalc.h"

void CTimeCalc::ChainLaterDays(const QString& card, const QString& firstDay, int balance, const QString& lastDay)
{
  Q_UNUSED(card);
  Q_UNUSED(firstDay);
  Q_UNUSED(balance);
  Q_UNUSED(lastDay);
}

/*
 * Words the message for a failed store, with the server's refusals told apart from other failures.
 */
#include "common/gui/RefusedStore.h"

#include "platform/MessageBox.h"

bool TellRefusedStore(const DbError& error, const QString& unstored)
{
  if (!error.IsRefusal())
    return false;
  JournalRefusedStore(error);
  ShowMessage(unstored + QLatin1Char(' ') + QString::fromUtf8(kRefusedStoreText), MB_OK | MB_ICONSTOP,
              QStringLiteral("Fehler"));
  return true;
}

void TellStoreFailure(const DbError& error, const QString& unstored)
{
  // chopped(1) drops the sentence's full stop so that the colon can take its place.
  if (!TellRefusedStore(error, unstored))
    ShowMessage(unstored.chopped(1) + QStringLiteral(":\n") + error.message, MB_OK | MB_ICONSTOP,
                QStringLiteral("Fehler"));
}

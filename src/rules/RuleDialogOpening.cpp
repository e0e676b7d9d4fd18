/*
 * Reads the access level before touching the title, so a refused dialog ends with the title it
 * had.
 */
#include "rules/RuleDialogOpening.h"

#include "common/data/AccessRights.h"
#include "common/data/LangText.h"
#include "common/gui/AppDialog.h"
#include "platform/MessageBox.h"

int OpenWithAccessLevel(CAppDialog& dialog, const QString& rightKey)
{
  const int level = GetAccessLevel(rightKey);
  if (level == kNoAccess) {
    dialog.EndDialog(IDCANCEL);
    return level;
  }
  // Lookup replaces the key in this string by its text.
  QString title = rightKey;
  if (CLangText().Lookup(title))
    dialog.setWindowTitle(title + QLatin1Char(' '));
  return level;
}

// The recalculation commands of the main frame.
#include "shell/MainFrame.h"

#include "common/gui/FilterDlg.h"
#include "platform/MessageBox.h"
#include "shell/Recalculation.h"

namespace {
// The chosen persons and period; false when the user cancelled or a date is missing.
bool ChoosePersonsAndPeriod(std::vector<PersonEntry>& persons, QString& from, QString& to)
{
  CFilterDlg filter(QString(), QString(), 0, 0, 0);
  if (filter.DoModal() != IDOK)
    return false;
  persons = filter.CheckedPersons();
  from = filter.m_strFrom;
  to = filter.m_strTo;
  if (from.isEmpty() || to.isEmpty()) {
    ShowMessage(QStringLiteral("Datumsfehler !!!"), MB_OK);
    return false;
  }
  return true;
}
} // namespace

void CMainFrame::OnRebuildBalances()
{
  std::vector<PersonEntry> persons;
  QString from;
  QString to;
  if (!ChoosePersonsAndPeriod(persons, from, to))
    return;
  RebuildBalances(persons, from, to);
  NotifyPersonChanged();
}

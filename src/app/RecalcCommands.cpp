// The recalculation commands of the main frame.
#include "app/MainFrame.h"

#include "calc/TimeCalc.h"
#include "calc/gui/CalcProgressDlg.h"
#include "common/gui/FilterDlg.h"
#include "platform/MessageBox.h"
#include "shell/CalcWorkers.h"
#include "shell/Recalculation.h"

// The shared first step of the commands below. Only a return of true makes the three outputs
// usable: when a date is empty, persons, from and to have already been overwritten although the
// result is false.
bool CMainFrame::ChoosePersonsAndPeriod(std::vector<PersonEntry>& persons, QString& from, QString& to)
{
  CFilterDlg filter(QString(), QString(), 0, 0, 0, this);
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

void CMainFrame::OnRecalculate() { RunRecalculation(false); }

void CMainFrame::OnRebuildAccounts() { RunRecalculation(true); }

// noBalance reaches the calculation either as an argument to the workers or as m_bNoBalance on the
// local calculator. CalcWorkersFor decides from the number of persons: a result of 2 takes the
// worker branch, 1 or less calculates here.
void CMainFrame::RunRecalculation(bool noBalance)
{
  std::vector<PersonEntry> persons;
  QString from;
  QString to;
  if (!ChoosePersonsAndPeriod(persons, from, to))
    return;
  // Both branches borrow this local window by pointer, so it is declared ahead of them and
  // outlives the calculator.
  CCalcProgressDlg progress(this);
  // Several persons go to worker processes, each with a connection of its own.
  if (const int workers = CalcWorkersFor(static_cast<int>(persons.size())); workers > 1) {
    RecalculateInWorkers(persons, from, to, noBalance, workers, &progress);
  } else {
    CTimeCalc calc;
    calc.m_bNoBalance = noBalance;
    calc.SetProgress(&progress);
    RecalculatePersons(calc, persons, from, to);
  }
  NotifyPersonChanged();
}

void CMainFrame::OnRebuildBalances()
{
  std::vector<PersonEntry> persons;
  QString from;
  QString to;
  if (!ChoosePersonsAndPeriod(persons, from, to))
    return;
  CCalcProgressDlg progress(this);
  if (const int workers = CalcWorkersFor(static_cast<int>(persons.size())); workers > 1)
    RebuildBalancesInWorkers(persons, from, to, workers, &progress);
  else
    RebuildBalances(persons, from, to, &progress);
  // Reached after either branch, but not when the choice was cancelled or a date was missing.
  NotifyPersonChanged();
}

#include "overviews/OverviewWindows.h"

#include "overviews/MonthOvDoc.h"
#include "overviews/MonthOvLayoutDlg.h"
#include "overviews/MonthOvView.h"
#include "overviews/SaldoDoc.h"
#include "overviews/VacationView.h"
#include "overviews/WeekListView.h"
#include "shell/ShellRegistry.h"

void RegisterOverviewWindows()
{
  ShellRegistry().RegisterDocument(QStringLiteral("CMonthOvDoc"),
                                   {[] { return new CMonthOvDoc; }, [](CDocument*) { return new CMonthOvView; }});
  RegisterModalDialog<CMonthOvLayoutDlg>("CMonthOvLayoutDlg");
  RegisterWeekListWindows();
  RegisterVacationWindows();
  RegisterSaldoWindows();
}

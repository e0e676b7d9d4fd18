/*
 * Enters the overview windows in the shell's registry under their class names, so that the shell
 * can create them by name. It stores factories only; no window is created until one of them is
 * called.
 */
#include "overviews/OverviewWindows.h"

#include "overviews/GridView.h"
#include "overviews/MonthOvDoc.h"
#include "overviews/MonthOvLayoutDlg.h"
#include "overviews/MonthOvView.h"
#include "overviews/PersView.h"
#include "overviews/SaldoDoc.h"
#include "overviews/VacationView.h"
#include "overviews/WeekListView.h"
#include "overviews/YearAbsenceDlg.h"
#include "overviews/YearOVPrint.h"
#include "overviews/YearOVPrintView.h"
#include "shell/ShellRegistry.h"

void RegisterOverviewWindows()
{
  // The view ignores its document, because it takes person and month from the main window.
  ShellRegistry().RegisterDocument(QStringLiteral("CMonthOvDoc"),
                                   {[] { return new CMonthOvDoc; }, [](CDocument*) { return new CMonthOvView; }});
  // The cast relies on the document coming from the factory registered beside it.
  ShellRegistry().RegisterDocument(QStringLiteral("CYearOVPrint"), {[] { return new CYearOVPrint; }, [](CDocument* document) {
                                     return new CYearOVPrintView(static_cast<CYearOVPrint*>(document));
                                   }});
  RegisterModalDialog<CMonthOvLayoutDlg>("CMonthOvLayoutDlg");
  RegisterWeekListWindows();
  RegisterVacationWindows();
  RegisterSaldoWindows();
  RegisterGridWindows();
  RegisterPersWindows();
  ShellRegistry().RegisterModeless(QStringLiteral("CYearAbsenceDlg"), [](QWidget* parent, int) {
    auto* overview = new CYearAbsenceDlg(parent);
    // Create must run after construction, so the factory returns a dialog that is already set up.
    overview->Create();
    return overview;
  });
}

/*
 * Enters the SQL report dialog in the shell's registry under its class name.
 */
#include "app/AdminWindows.h"

#include "common/gui/SqlReportDlg.h"
#include "shell/ShellRegistry.h"

void RegisterAdminWindows() { RegisterModalDialog<CSqlReportDlg>("CSqlReportDlg"); }

// The main frame's commands that reach outside programs, files, the
// printer and the personnel sheet.
#include "app/MainFrame.h"

#include "common/gui/ZoomView.h"
#include "platform/FileDialog.h"
#include "platform/HelpViewer.h"
#include "platform/Journal.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "platform/Profile.h"
#include "platform/ProgramStarter.h"
#include "shell/PersonnelSheet.h"
#include "shell/ShellRegistry.h"

#include <QPrintDialog>
#include <QPrinter>

// The journal in the viewer of the setting "Programs/LogViewer" (the
// desktop's by default); a journal it cannot show is said.
void CMainFrame::OnLogbook()
{
  QString viewer = ApplicationProfile()->value(QStringLiteral("Programs/LogViewer")).toString();
  if (viewer.trimmed().isEmpty())
    viewer = QStringLiteral("xdg-open");
  ShowInViewer(viewer, JournalPath());
}

void CMainFrame::OnHelpFile() { ShowHelpFile(QStringLiteral("Hlp/Quorvalis.chm")); }

// A terminal's log file, read in as the terminal dialog reads its own.
void CMainFrame::OnImportBookingFiles()
{
  const QString path = AskFileName(FileDialogRequest{});
  if (!path.isEmpty())
    ShellRegistry().Call(QStringLiteral("CTermZkDlg::ImportLogFile"), path);
}

// The sheet may add or rename persons: the selector is filled again and
// shows the person the sheet showed last.
void CMainFrame::OnPersonnelRecords()
{
  QString lastPerson;
  if (!RunPersonnelSheet(this, lastPerson))
    return;
  RefillPersonList();
  SelectPerson(lastPerson);
  NotifyPersonChanged();
}

// Every printout uses the one printer chosen here.
void CMainFrame::OnFilePrintSetup()
{
  QPrinter* printer = DefaultPrinter();
  if (!printer) {
    ShowMessage(QStringLiteral("Es ist kein Drucker eingerichtet. Ausdrucke werden als PDF-Datei gespeichert."),
                MB_OK | MB_ICONINFORMATION);
    return;
  }
  QPrintDialog dialog(printer, this);
  dialog.setWindowTitle(QStringLiteral("Drucker einstellen"));
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  RunModal(dialog);
}

/*
 * Lets the user pick a log file and a period, then runs ReadLostData over them while a progress
 * window shows how far it is. OnOK checks the input first, reads second and judges the result
 * last. Wrong input, an unreadable file or an incomplete save each end in a message and leave the
 * dialog open with its entries. Only a run past all three checks reaches the base class's OnOK.
 */
#include "bookings/gui/ReadLostDataDlg.h"

#include "bookings/LostData.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QProgressDialog>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 177;
constexpr int kSteps = 1000;

// The file's part read, in a window whose Cancel stops the reading.
class CLostDataProgress : public ILostDataProgress {
public:
  explicit CLostDataProgress(QWidget* parent)
      : m_window(QStringLiteral("Lese verlorene Daten ..."), QStringLiteral("Abbrechen"), 0, kSteps, parent)
  {
    // Window modality blocks the dialog underneath, so OK cannot be pressed again while
    // SetPosition lets events through.
    m_window.setWindowModality(Qt::WindowModal);
    // Milliseconds: a reading expected to be shorter than this shows no window.
    m_window.setMinimumDuration(500);
  }

  void SetPosition(qint64 done, qint64 total) override
  {
    // Multiplying before dividing keeps the fraction: 1000 of 4000 gives 1000 * 1000 / 4000 = 250
    // steps, where 1000 / 4000 alone would be 0. A total of 0 counts as finished and avoids the
    // division.
    m_window.setValue(total > 0 ? static_cast<int>(done * kSteps / total) : kSteps);
    // OnOK calls the reading directly, so a click on Cancel is noticed only when pending events
    // are handled here.
    QCoreApplication::processEvents();
  }
  bool IsCancelled() const override { return m_window.wasCanceled(); }

private:
  QProgressDialog m_window;
};
} // namespace

CReadLostDataDlg::CReadLostDataDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  BuildControls();
}

void CReadLostDataDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Lese verlorene Daten"));
  m_from.m_nLength = 8;
  m_to.m_nLength = 8;
  m_btnBrowse.setText(QStringLiteral("..."));
  auto* file = new QHBoxLayout;
  // The controls are members and the layouts come from new. The layouts belong to the dialog
  // through the outer one; the members are destroyed before the widget base, which therefore does
  // not delete them again.
  file->addWidget(AddControl(IDC_LOST_PATH, &m_path), 1);
  file->addWidget(AddControl(IDC_LOST_BROWSE, &m_btnBrowse));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("vom:"), AddControl(IDC_LOST_FROM, &m_from));
  form->addRow(QStringLiteral("bis:"), AddControl(IDC_LOST_TO, &m_to));
  form->addRow(QStringLiteral("Logdatei:"), file);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(ClosingButtonRow(&m_btnOk, QStringLiteral("OK"), &m_btnCancel, QStringLiteral("Abbrechen")));
  resize(420, 150);
  MapCommand(IDC_LOST_BROWSE, BN_CLICKED, [this] { OnBrowse(); });
}

void CReadLostDataDlg::OnBrowse()
{
  FileDialogRequest request;
  request.initialPath = m_path.text();
  const QString path = AskFileName(request);
  // An empty answer keeps the path entered before.
  if (!path.isEmpty())
    m_path.setText(path);
}

// Input that reads nothing is said, and the dialog stays for a correction.
void CReadLostDataDlg::OnOK()
{
  const QString first = m_from.GetDate();
  const QString last = m_to.GetDate();
  // Equal dates pass, so a single day can be read. The dates are compared as text.
  if (first.isEmpty() || last.isEmpty() || first > last || m_path.text().trimmed().isEmpty()) {
    ShowMessage(QStringLiteral("Fehlerhafte Eingabe"), MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    return;
  }
  LostDataResult result;
  {
    // The inner block destroys the progress window before any of the messages below appears.
    CLostDataProgress progress(this);
    result = ReadLostData(m_path.text().trimmed(), first, last, &progress);
  }
  if (!result.opened) {
    ShowMessage(QStringLiteral("Die Datei %1 lässt sich nicht lesen.").arg(m_path.text().trimmed()),
                MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    return;
  }
  if (result.failed) {
    // A second reading stores the rest: what is stored already is not read twice.
    ShowMessage(QStringLiteral("Die Buchungen konnten nicht vollständig gespeichert werden (%1 gespeichert).")
                    .arg(result.inserted),
                MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    return;
  }
  // Skipped lines are only reported; the dialog closes all the same.
  if (result.badLines > 0)
    ShowMessage(QStringLiteral("%1 Zeilen mit ungültigem Datum oder ungültiger Zeit wurden übersprungen.")
                    .arg(result.badLines),
                MB_OK | MB_ICONINFORMATION, QStringLiteral("Hinweis"));
  CAppDialog::OnOK();
}

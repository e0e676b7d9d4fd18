/*
 * Runs the rebuild of vacation cards for a list of persons over a span of years. Each radio button
 * writes its span into the two year fields through SetRange, and the run reads the span back from
 * those fields, so they are where the range is held. The group choice replaces the list of
 * persons. OK checks the range and the access right, picks one process or several workers, and
 * closes the dialog once a run has ended.
 */
#include "personnel/gui/VacationRebuildDlg.h"

#include "calc/gui/CalcProgressDlg.h"
#include "common/data/AccessRights.h"
#include "common/format/DateUtil.h"
#include "common/gui/GroupSelectDlg.h"
#include "platform/MessageBox.h"
#include "shell/CalcWorkers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1095;
} // namespace

// The list starts with the one given person, whose name is left empty; it stays so until a group
// is chosen.
CVacationRebuildDlg::CVacationRebuildDlg(const QString& fileNr, int department, QWidget* parent)
    : CAppDialog(kTemplate, parent)
    , m_nDepartment(department)
    , m_persons{{fileNr, QString()}}
{
  setWindowTitle(QStringLiteral("Neuaufbau Urlaubskartei"));
  BuildControls();
  MapCommand(IDC_VRB_PREVIOUS_YEAR, BN_CLICKED, [this] { OnPreviousYear(); });
  MapCommand(IDC_VRB_CURRENT_YEAR, BN_CLICKED, [this] { OnCurrentYear(); });
  MapCommand(IDC_VRB_SINCE_START, BN_CLICKED, [this] { OnSinceStart(); });
  MapCommand(IDC_VRB_USER_DEFINED, BN_CLICKED, [this] { OnUserDefined(); });
  MapCommand(IDC_VRB_GROUPS, BN_CLICKED, [this] { OnGroups(); });
}

void CVacationRebuildDlg::BuildControls()
{
  m_period.setTitle(QStringLiteral("Periode"));
  m_previousYear.setText(QStringLiteral("Vorjahr"));
  m_currentYear.setText(QStringLiteral("aktuelles Jahr"));
  m_sinceStart.setText(QStringLiteral("seit Berechnungsbeginn"));
  m_userDefined.setText(QStringLiteral("Benutzer definiert"));
  m_lblFrom.setText(QStringLiteral("Von:"));
  m_lblTo.setText(QStringLiteral("Bis:"));
  m_from.setMaxLength(4);
  m_to.setMaxLength(4);
  m_btnOk.setText(QStringLiteral("&OK"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  m_btnGroups.setText(QStringLiteral("Gruppen ..."));
  auto* period = new QGridLayout(&m_period);
  period->addWidget(AddControl(IDC_VRB_PREVIOUS_YEAR, &m_previousYear), 0, 0, 1, 2);
  period->addWidget(AddControl(IDC_VRB_CURRENT_YEAR, &m_currentYear), 1, 0, 1, 2);
  period->addWidget(AddControl(IDC_VRB_SINCE_START, &m_sinceStart), 2, 0, 1, 2);
  period->addWidget(AddControl(IDC_VRB_USER_DEFINED, &m_userDefined), 3, 0, 1, 2);
  period->addWidget(&m_lblFrom, 4, 0);
  period->addWidget(AddControl(IDC_VRB_FROM, &m_from), 4, 1);
  period->addWidget(&m_lblTo, 5, 0);
  period->addWidget(AddControl(IDC_VRB_TO, &m_to), 5, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  buttons->addWidget(AddControl(IDC_VRB_GROUPS, &m_btnGroups));
  buttons->addStretch();
  GiveCommonSize({&m_btnOk, &m_btnCancel, &m_btnGroups});
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(&m_period, 1);
  layout->addLayout(buttons);
}

void CVacationRebuildDlg::OnInitDialog()
{
  m_currentYear.setChecked(true);
  // setChecked emits no clicked signal, so the handler is called directly. Without this call both
  // year fields would start empty although a choice is marked.
  OnCurrentYear();
  // Rebuilding changes the persons' vacation cards.
  const bool mayChange = GetAccessLevel(QStringLiteral("MPP001")) == kFullAccess;
  m_btnOk.EnableButton(mayChange);
  m_btnGroups.EnableButton(mayChange);
}

void CVacationRebuildDlg::SetRange(const QString& from, const QString& to, bool editable)
{
  m_from.setText(from);
  m_to.setText(to);
  // The casts give the list one element type, as line edits and labels would not deduce to a
  // common one.
  for (QWidget* control : {static_cast<QWidget*>(&m_from), static_cast<QWidget*>(&m_to),
                           static_cast<QWidget*>(&m_lblFrom), static_cast<QWidget*>(&m_lblTo)})
    control->setEnabled(editable);
}

namespace {
// The offset counts in years from the current local date: in 2024, -1 gives "2023" and 0 gives
// "2024".
QString ThisYear(int offset) { return QString::number(CurrentLocalDateTime().date().year() + offset); }
} // namespace

void CVacationRebuildDlg::OnPreviousYear() { SetRange(ThisYear(-1), ThisYear(-1), false); }

void CVacationRebuildDlg::OnCurrentYear() { SetRange(ThisYear(0), ThisYear(0), false); }

// The start stays empty for this choice. RebuildVacationCard refuses an empty start just for the
// user-defined choice, so this one gets past that part of the check.
void CVacationRebuildDlg::OnSinceStart() { SetRange(QString(), ThisYear(0), false); }

// Both fields begin with the current year and are opened for editing; a change made there is lost
// when another choice is clicked, as SetRange overwrites it.
void CVacationRebuildDlg::OnUserDefined() { SetRange(ThisYear(0), ThisYear(0), true); }

void CVacationRebuildDlg::OnGroups()
{
  // The result list belongs to this method after the dialog ends, so it is freed on the cancelled
  // way out as well as after its nodes have been read.
  CGroupSelectDlg dialog(this);
  if (dialog.DoModal() != IDOK) {
    FreePersonList(dialog.m_pResult);
    return;
  }
  // The chosen group replaces the former persons instead of adding to them. A cancelled dialog
  // returns before this point and leaves them as they were.
  m_persons.clear();
  for (const GroupPersonNode* node = dialog.m_pResult; node; node = node->next)
    m_persons.push_back({node->fileNr, node->name});
  FreePersonList(dialog.m_pResult);
}

void CVacationRebuildDlg::OnOK()
{
  if (RebuildVacationCard())
    CAppDialog::OnOK();
}

bool CVacationRebuildDlg::RebuildVacationCard()
{
  const QString from = m_from.text().trimmed();
  const QString to = m_to.text().trimmed();
  // For the user-defined choice an empty or blank start counts as an error too, since the text has
  // been trimmed.
  if (!IsValidRebuildRange(from, to) || (m_userDefined.isChecked() && from.isEmpty())) {
    ShowMessage(QStringLiteral("Datumsfehler !!!"), MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
    return false;
  }
  // The right is asked again at the moment of the run, not just when the dialog opens. Without it
  // nothing is rebuilt and the dialog stays open with no message.
  if (GetAccessLevel(QStringLiteral("MPP001")) != kFullAccess)
    return false;
  CCalcProgressDlg progress(this);
  // Several persons go to worker processes, each with a connection of its own.
  const int workers = CalcWorkersFor(static_cast<int>(m_persons.size()));
  // The leading colons pick the free function; inside the class the plain name would find this
  // method, which takes no arguments.
  const VacationRebuildResult result = workers > 1
                                         ? RebuildVacationCardInWorkers(m_persons, from, to, workers, &progress)
                                         : ::RebuildVacationCard(m_persons, from, to, &progress);
  // A failed run is reported, yet true is returned and the dialog closes after the message.
  // Passing both texts to one arg call fills the places in a single pass, so a "%2" inside
  // failedPerson is not replaced.
  if (result.failed)
    ShowMessage(QString::fromUtf8("Der Neuaufbau der Urlaubskartei ist fehlgeschlagen%1:\n%2")
                  .arg(result.failedPerson.isEmpty() ? QString() : QString(QStringLiteral(" (") + result.failedPerson + u')'),
                       result.error.message),
                MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
  return true;
}

/*
 * Lets the user change general options held in the dialog's members. OnInitDialog copies the
 * members into the controls, and OnOK copies them back and stores them with Save, so the members
 * have to be filled before the dialog opens. The calculation period needs the most care: one mode
 * and one text cover both a start date and a number of months, and the mode decides which control
 * feeds the text. Without full access the values can be seen but not stored.
 */
#include "rules/GeneralOptionsDlg.h"

#include "common/data/AccessRights.h"
#include "common/data/GeneralOptions.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1104;
}

bool IsMonthsEntry(const QString& text)
{
  // "0" to "9999" pass; an empty text, "-3", "1.5" and "12345" do not.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
  return digits.match(text).hasMatch();
}

CGeneralOptionsDlg::CGeneralOptionsDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("allgemeine Einstellungen"));
  BuildControls();
}

QLineEdit* CGeneralOptionsDlg::Edit(int id, QLineEdit& edit) { return AddControl(id, &edit); }

void CGeneralOptionsDlg::BuildControls()
{
  auto* layout = new QVBoxLayout(this);
  m_period.setTitle(QStringLiteral("Einschränkung des Berechnungszeitraums"));
  auto* period = new QGridLayout(&m_period);
  // Both buttons end up as children of m_period, and Qt keeps radio buttons of one parent mutually
  // exclusive, so they need to stay in the same parent widget.
  m_radioFrom.setText(QStringLiteral("ab"));
  m_radioLast.setText(QStringLiteral("letzte"));
  period->addWidget(AddControl(IDC_GO_FROM, &m_radioFrom), 0, 0);
  m_editDate.m_nLength = 8;  // DD.MM.YY: the locked period needs its year
  period->addWidget(AddControl(IDC_GO_DATE, &m_editDate), 0, 1);
  period->addWidget(AddControl(IDC_GO_LAST, &m_radioLast), 1, 0);
  period->addWidget(Edit(IDC_GO_MONTHS, m_editMonths), 1, 1);
  period->addWidget(new QLabel(QStringLiteral("Monate")), 1, 2);
  layout->addWidget(&m_period);

  auto* form = new QGridLayout;
  m_checkArchive.setText(QStringLiteral("Archiviere ältere Daten"));
  form->addWidget(AddControl(IDC_GO_ARCHIVE, &m_checkArchive), 0, 0, 1, 2);
  form->addWidget(new QLabel(QStringLiteral("Achtung: Es besteht kein direkter Zugriff auf archivierte Daten!!!")), 1, 0,
                  1, 2);
  m_checkVacation.setText(QStringLiteral("Urlaub in Stunden/Minuten"));
  form->addWidget(AddControl(IDC_GO_VACATION, &m_checkVacation), 2, 0, 1, 2);
  form->addWidget(new QLabel(QStringLiteral("Zeichensatzgröße :")), 3, 0);
  form->addWidget(Edit(IDC_GO_FONTSIZE, m_editFontSize), 3, 1);
  form->addWidget(new QLabel(QStringLiteral("USB-RFID-Leser an Com-Port")), 4, 0);
  form->addWidget(Edit(IDC_GO_READER, m_editReader), 4, 1);
  m_checkRfid.setText(QStringLiteral("Terminals 4 Byte Codierung"));
  form->addWidget(AddControl(IDC_GO_RFID, &m_checkRfid), 5, 0, 1, 2);
  layout->addLayout(form);

  m_online.setTitle(QStringLiteral("Online-Kommunikation"));
  auto* online = new QGridLayout(&m_online);
  online->addWidget(new QLabel(QStringLiteral("Anzeige-Verzögerung ")), 0, 0);
  online->addWidget(Edit(IDC_GO_DELAY, m_editDelay), 0, 1);
  online->addWidget(new QLabel(QStringLiteral("Standardwert: 2000")), 0, 2);
  online->addWidget(new QLabel(QStringLiteral("n-Minuten-Sperre")), 1, 0);
  online->addWidget(Edit(IDC_GO_NMINUTE, m_editNMinute), 1, 1);
  online->addWidget(new QLabel(QStringLiteral("(Achtung! Wert auch im Terminal hinterlegen.)")), 1, 2);
  layout->addWidget(&m_online);

  auto* buttons = new QHBoxLayout;
  m_btnOk.setText(QStringLiteral("OK"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  buttons->addStretch();
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons);
}

void CGeneralOptionsDlg::OnInitDialog()
{
  m_radioFrom.setChecked(m_nCalcPeriodMode == 0);
  m_radioLast.setChecked(m_nCalcPeriodMode == 1);
  // The shared entry goes to the field of the current mode and the other starts empty, so a month
  // count is not read as a date. With mode 1 and "12" the months show 12 and the date gets an
  // empty text.
  m_editDate.SetDate(m_nCalcPeriodMode == 0 ? m_strCalcPeriodEntry : QString());
  m_editMonths.setText(m_nCalcPeriodMode == 1 ? m_strCalcPeriodEntry : QString());
  m_checkArchive.setChecked(m_nArchive != 0);
  m_checkVacation.setChecked(m_nVacationInHours != 0);
  m_editFontSize.setText(m_strFontSize);
  m_editReader.setText(m_strUsbRfidReader);
  m_checkRfid.setChecked(m_nRfidFormat != 0);
  m_editDelay.setText(m_strMsgDelay);
  m_editNMinute.setText(m_strNMinute);
  // A level other than full access locks storing; OnOK tests m_bReadOnly again in case it is
  // reached without the button.
  m_bReadOnly = GetAccessLevel(QStringLiteral("MPO000")) != kFullAccess;
  m_btnOk.setEnabled(!m_bReadOnly);
}

void CGeneralOptionsDlg::OnOK()
{
  if (m_bReadOnly)
    return;
  const int mode = m_radioLast.isChecked() ? 1 : 0;
  // Checked before a member is written, so a refused entry leaves the options as they were. In
  // mode 0 the months text is not looked at.
  if (mode == 1 && !IsMonthsEntry(m_editMonths.text())) {
    ShowMessage(QStringLiteral("Fehlerhafte Eingabe"));
    m_editMonths.setFocus();
    return;
  }
  m_nCalcPeriodMode = mode;
  m_strCalcPeriodEntry = mode == 0 ? m_editDate.GetDate() : m_editMonths.text();
  m_nArchive = m_checkArchive.isChecked() ? 1 : 0;
  m_nVacationInHours = m_checkVacation.isChecked() ? 1 : 0;
  m_strFontSize = m_editFontSize.text();
  m_strUsbRfidReader = m_editReader.text();
  m_nRfidFormat = m_checkRfid.isChecked() ? 1 : 0;
  m_strMsgDelay = m_editDelay.text();
  m_strNMinute = m_editNMinute.text();
  // By now the members hold the new values. On failure the dialog does not go on to the base's
  // OnOK and the input stays in the controls, so OK can be tried again.
  if (!Save()) {
    ShowMessage(OptionsNotStoredText(), MB_OK | MB_ICONSTOP);
    return;
  }
  CAppDialog::OnOK();
}

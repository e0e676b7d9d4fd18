/*
 * Edits the network settings that the CNetworkParamHolder base holds. The constructor builds the
 * controls, OnInitDialog copies the held values into the fields, and OnOK checks the fields,
 * copies them back and calls Save. The fields lie in one array reached by control id, so the loops
 * rely on the ids being consecutive. m_bShown and m_bReadOnly decide whether a change may enable
 * the accept button.
 */
#include "rules/NetworkParamDlg.h"

#include "common/data/AccessRights.h"
#include "common/data/SecretCipher.h"
#include "common/data/GeneralOptions.h"
#include "platform/MessageBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1075;
constexpr int kServerParamWidth = 39;
constexpr int kOptionWidth = 150;  // GeneralOptions buffer
// Address and port of three servers, ids 1001 to 1006; the same order gives the index into
// m_serverParams.
constexpr int kServerFields = 6;

QGroupBox* ServerGroup(const QString& title, QLineEdit* address, QLineEdit* port)
{
  auto* group = new QGroupBox(title);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("Server-Adresse :")), 0, 0);
  grid->addWidget(address, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Port-Nummer:")), 1, 0);
  grid->addWidget(port, 1, 1);
  return group;
}
} // namespace

bool IsServerParam(const QString& text)
{
  // Blanks at the ends are trimmed before the search but still count towards the width: "a b" is
  // refused, " ab " passes with a length of 4.
  return text.size() <= kServerParamWidth && !text.trimmed().contains(QRegularExpression(QStringLiteral("\\s")));
}

CNetworkParamDlg::CNetworkParamDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Netzwerkparameter"));
  BuildControls();
}

// Registers the field under its id and hands it on for a layout; the object itself stays a member
// of m_edits.
QLineEdit* CNetworkParamDlg::Edit(int id) { return AddControl(id, &Field(id)); }

void CNetworkParamDlg::BuildControls()
{
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ServerGroup(QStringLiteral("Buchungsserver"), Edit(IDC_NP_BOOKING_ADDRESS), Edit(IDC_NP_BOOKING_PORT)));
  layout->addWidget(ServerGroup(QStringLiteral("BDE"), Edit(IDC_NP_BDE_ADDRESS), Edit(IDC_NP_BDE_PORT)));
  layout->addWidget(ServerGroup(QStringLiteral("Datenbank-Server"), Edit(IDC_NP_DB_ADDRESS), Edit(IDC_NP_DB_PORT)));
  auto* position = new QGridLayout;
  position->addWidget(new QLabel(QStringLiteral("Datenbankpos.:")), 0, 0);
  position->addWidget(Edit(IDC_NP_DB_POSITION), 0, 1);
  layout->addLayout(position);

  auto* mail = new QGroupBox(QStringLiteral("E-Mail-Server"));
  auto* grid = new QGridLayout(mail);
  const std::pair<const char*, int> rows[] = {
    {"Server-Adresse :", IDC_NP_MAIL_SERVER}, {"Port:", IDC_NP_MAIL_PORT}, {"Benutzer :", IDC_NP_MAIL_USER},
    {"PW:", IDC_NP_MAIL_PASSWORD},            {"Über Adresse:", IDC_NP_SENDER},
  };
  for (int row = 0; const auto& [label, id] : rows) {
    grid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
    grid->addWidget(Edit(id), row++, 1);
  }
  layout->addWidget(mail);
  auto* web = new QGridLayout;
  web->addWidget(new QLabel(QStringLiteral("Webserver :")), 0, 0);
  web->addWidget(Edit(IDC_NP_WEB_SERVER), 0, 1);
  layout->addLayout(web);

  Field(IDC_NP_MAIL_PASSWORD).setEchoMode(QLineEdit::Password);
  // A QLineEdit also cuts text set by code to this length, so a longer stored value would show
  // shortened, and in OnOK a blank inside is what can still refuse a field.
  for (int id = IDC_NP_BOOKING_ADDRESS; id < IDC_NP_BOOKING_ADDRESS + kServerFields; ++id)
    Field(id).setMaxLength(kServerParamWidth);
  for (int id = IDC_NP_MAIL_SERVER; id <= IDC_NP_WEB_SERVER; ++id)
    Field(id).setMaxLength(kOptionWidth);

  auto* buttons = new QHBoxLayout;
  m_btnOk.setText(QStringLiteral("Übernehmen"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  buttons->addStretch();
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons);
}

void CNetworkParamDlg::OnInitDialog()
{
  // Held false until the fields are filled, so that setting their texts does not enable the button
  // through OnAnyCommand.
  m_bShown = false;
  // A level other than full access makes the dialog read-only.
  m_bReadOnly = GetAccessLevel(QStringLiteral("MPO008")) != kFullAccess;
  for (int k = 0; k < kServerFields; ++k)
    Field(IDC_NP_BOOKING_ADDRESS + k).setText(m_serverParams[std::size_t(k)]);
  Field(IDC_NP_DB_POSITION).setText(m_strDatabasePosition);
  Field(IDC_NP_MAIL_SERVER).setText(m_strMailServer);
  Field(IDC_NP_MAIL_PORT).setText(m_strMailPort);
  Field(IDC_NP_MAIL_USER).setText(m_strMailUser);
  Field(IDC_NP_MAIL_PASSWORD).setText(m_strMailPassword);
  Field(IDC_NP_SENDER).setText(m_strSender);
  Field(IDC_NP_WEB_SERVER).setText(m_strWebServer);
  m_btnOk.setEnabled(false);
  m_bShown = true;
  if (m_bPasswordUnreadable)
    ShowMessage(QStringLiteral("Das gespeicherte E-Mail-Passwort kann nicht entschlüsselt werden.\n"
                               "Bitte geben Sie es neu ein."),
                MB_OK | MB_ICONEXCLAMATION, QStringLiteral("Netzwerkparameter"));
}

void CNetworkParamDlg::OnAnyCommand()
{
  if (m_bShown && !m_bReadOnly)
    m_btnOk.setEnabled(true);
}

void CNetworkParamDlg::OnOK()
{
  if (m_bReadOnly)
    return;
  QLineEdit* refused = nullptr;
  for (int id = IDC_NP_BOOKING_ADDRESS; id < IDC_NP_BOOKING_ADDRESS + kServerFields && !refused; ++id)
    if (!IsServerParam(Field(id).text()))
      refused = &Field(id);
  // The limit applies to the enciphered text, which is what must fit, so the field's own maximum
  // length does not replace this check.
  const QString password = Field(IDC_NP_MAIL_PASSWORD).text();
  if (refused) {
    ShowMessage(QStringLiteral("Fehlerhafte Eingabe: Adressen und Ports dürfen keine Leerzeichen enthalten."),
                MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
  } else if (EncipherSecret(password).size() > kOptionWidth) {
    ShowMessage(QStringLiteral("Das Passwort ist zu lang."), MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    refused = &Field(IDC_NP_MAIL_PASSWORD);
  }
  // Nothing has been copied to the holder yet, so a refused entry leaves its values as they were.
  if (refused) {
    refused->setFocus();
    return;
  }
  for (int k = 0; k < kServerFields; ++k)
    m_serverParams[std::size_t(k)] = Field(IDC_NP_BOOKING_ADDRESS + k).text();
  m_strDatabasePosition = Field(IDC_NP_DB_POSITION).text();
  m_strMailServer = Field(IDC_NP_MAIL_SERVER).text();
  m_strMailPort = Field(IDC_NP_MAIL_PORT).text();
  m_strMailUser = Field(IDC_NP_MAIL_USER).text();
  // Must run before m_strMailPassword is overwritten, as it compares with the old value. Saving
  // with the password untouched keeps the flag set.
  if (password != m_strMailPassword)
    m_bPasswordUnreadable = false;  // a new password replaces the unreadable one
  m_strMailPassword = password;
  m_strSender = Field(IDC_NP_SENDER).text();
  m_strWebServer = Field(IDC_NP_WEB_SERVER).text();
  // After a failed save the button stays enabled, so the user can try again.
  if (!Save()) {
    ShowMessage(OptionsNotStoredText(), MB_OK | MB_ICONSTOP);
    return;
  }
  m_btnOk.setEnabled(false);
}

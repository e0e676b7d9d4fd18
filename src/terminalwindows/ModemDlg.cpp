/*
 * Shows the modem settings as one edit per field and writes them back. One index serves as
 * position in kFields, as position in m_edits and as the value of CModemSettings::Field, and every
 * loop relies on the three agreeing. OnInitDialog loads m_settings and fills the edits; OnOK
 * copies the edits into that same record and saves it.
 */
#include "terminalwindows/ModemDlg.h"

#include "common/data/AccessRights.h"
#include "common/data/LangText.h"
#include "terminals/TermShell.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kTemplate = 249;
const QString kRightKey = QStringLiteral("MPM005");
constexpr int kFirstLabel = 1090;  // 1090..1102, one per field, translated by ID000123..ID000135

// Edit id and label of each field, in field order.
struct FieldControl {
  int editId;
  const char* label;
};
// Entry i belongs to field value i, so the order follows the enum and not the ids: the fifth entry
// has id 243, the twelfth 241.
constexpr FieldControl kFields[CModemSettings::kFieldsInUse] = {
  {237, "Init 1- Befehl :"},      {238, "Init 2- Befehl :"},     {239, "Init 3- Befehl :"},
  {240, "Präfix-Wähl-Befehl :"},  {243, "Suffix-Wähl-Befehl :"}, {242, "Abbruch-Befehl :"},
  {248, "Auflegen :"},            {244, "Verbindungs-Timeout :"}, {245, "Wiederholungspause :"},
  {246, "Wiederholungsversuche :"}, {247, "Wartezeit :"},        {241, "Wähl-Befehl :"},
  {250, "Escape-Sequenz :"},
};

CModemSettings::Field FieldAt(int i) { return static_cast<CModemSettings::Field>(i); }
} // namespace

CModemDlg::CModemDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  BuildControls();
}

// The field is the array index itself, so it must lie below kFieldsInUse.
int CModemDlg::EditId(CModemSettings::Field field) { return kFields[field].editId; }

void CModemDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Modem-Einstellungen"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (int i = 0; i < CModemSettings::kFieldsInUse; ++i) {
    grid->addWidget(AddControl(kFirstLabel + i, new QLabel(QString::fromUtf8(kFields[i].label))), i, 0);
    // What the record keeps is all that can be typed.
    m_edits[i].setMaxLength(CModemSettings::kMaxTextLength);
    m_edits[i].setMinimumWidth(220);
    grid->addWidget(AddControl(kFields[i].editId, &m_edits[i]), i, 1);
  }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  m_btnOk.setText(QStringLiteral("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  buttons->addStretch();
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons);
}

void CModemDlg::OnInitDialog()
{
  // The key is "ID" and six digits padded with zeros: i = 0 gives ID000123, i = 12 gives ID000135.
  for (int i = 0; i < CModemSettings::kFieldsInUse; ++i)
    TranslateItem(kFirstLabel + i, QStringLiteral("ID%1").arg(123 + i, 6, 10, QLatin1Char('0')), QStringLiteral(":"));
  QString caption = kRightKey;
  if (CLangText().Lookup(caption))
    setWindowTitle(caption);
  // A missing file leaves the edits empty.
  m_settings = CModemSettings();
  const bool loaded = m_settings.Load(ModemSettingsPath());
  for (int i = 0; i < CModemSettings::kFieldsInUse; ++i)
    m_edits[i].setText(loaded ? m_settings.Text(FieldAt(i)) : QString());
  // Done after the edits are filled; the next command enables the button at full access.
  m_btnOk.EnableButton(false);
  EnableVisualStyle(false);
}

bool CModemDlg::MayStore() const { return AccessLevelOf(TermAccessRight(kRightKey)) == kFullAccess; }

void CModemDlg::OnAnyCommand()
{
  // Any command counts as a possible change; the texts are not compared with the loaded ones.
  if (MayStore())
    m_btnOk.EnableButton(true);
}

void CModemDlg::OnOK()
{
  // Read only holds on every path, not only on the disabled button.
  if (MayStore()) {
    // The save writes the record and not the edits, so every text has to be copied first.
    for (int i = 0; i < CModemSettings::kFieldsInUse; ++i)
      m_settings.SetText(FieldAt(i), m_edits[i].text());
    m_settings.Save(ModemSettingsPath());
  }
  m_btnOk.EnableButton(false);
}

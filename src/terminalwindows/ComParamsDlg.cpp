/*
 * Shows and edits the line settings of COM1 to COM4, one port at a time. OnInitDialog loads the
 * first port; after that OnOK and OnPortChanged both go through SavePort, which writes the combo
 * values to the row of m_nCurrentPort and only then moves that index to the selected port. The OK
 * button starts disabled, OnAnyCommand enables it at full access, and each save or port change
 * disables it again.
 */
#include "terminalwindows/ComParamsDlg.h"

#include "common/data/AccessRights.h"
#include "common/data/LangText.h"
#include "terminals/TermShell.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 108;
const QString kRightKey = QStringLiteral("MPM003");
// The first three speeds end in a blank; the stored number is the same without it.
const QStringList kBaudRates{QStringLiteral("2400 "), QStringLiteral("4800 "), QStringLiteral("9600 "),
                             QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600")};
constexpr int kDefaultBaud = 2;      // "9600 "
constexpr int kDefaultDataBits = 1;  // "8"
const char* const kParityKeys[] = {"ID000117", "ID000118", "ID000119"};

void Fill(QComboBox& combo, const QStringList& items)
{
  combo.clear();
  combo.addItems(items);
}
} // namespace

void SelectByPrefix(QComboBox& combo, const QString& text, int defaultIndex)
{
  // An empty text would be a prefix of every item, so the loop is skipped for it.
  for (int i = 0; !text.isEmpty() && i < combo.count(); ++i)
    if (combo.itemText(i).startsWith(text)) {
      combo.setCurrentIndex(i);
      return;
    }
  combo.setCurrentIndex(defaultIndex);
}

CComParamsDlg::CComParamsDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  BuildControls();
  MapCommand(IDC_COM_PORT, CBN_SELCHANGE, [this] { OnPortChanged(); });
}

void CComParamsDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Kommunikationsparameter"));
  // The item texts are also the keys that LoadPort and SavePort pass on, so they must stay
  // untranslated.
  Fill(m_comboPort, {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")});
  Fill(m_comboBaud, kBaudRates);
  Fill(m_comboDataBits, {QStringLiteral("7"), QStringLiteral("8")});
  // The index of the item is what gets stored: 0 for none, 1 for even, 2 for odd.
  Fill(m_comboParity, {QStringLiteral("keine"), QStringLiteral("gerade"), QStringLiteral("ungerade")});
  Fill(m_comboStopBits, {QStringLiteral("1"), QStringLiteral("2")});

  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout;
  top->addRow(AddControl(IDC_COM_LABEL_PORT, new QLabel(QStringLiteral("Anschluß:"))), AddControl(IDC_COM_PORT, &m_comboPort));
  top->addRow(AddControl(IDC_COM_LABEL_BAUD, new QLabel(QStringLiteral("Baudrate:"))), AddControl(IDC_COM_BAUD, &m_comboBaud));
  layout->addLayout(top);
  m_group.setTitle(QStringLiteral("Übertragungsformat"));
  auto* format = new QFormLayout(AddControl(IDC_COM_FORMAT, &m_group));
  format->addRow(AddControl(IDC_COM_LABEL_DATABITS, new QLabel(QStringLiteral("Datenbits:"))),
                 AddControl(IDC_COM_DATABITS, &m_comboDataBits));
  format->addRow(AddControl(IDC_COM_LABEL_PARITY, new QLabel(QStringLiteral("Parität:"))),
                 AddControl(IDC_COM_PARITY, &m_comboParity));
  format->addRow(AddControl(IDC_COM_LABEL_STOPBITS, new QLabel(QStringLiteral("Stopbits:"))),
                 AddControl(IDC_COM_STOPBITS, &m_comboStopBits));
  layout->addWidget(&m_group);
  auto* buttons = new QHBoxLayout;
  m_btnOk.setText(QStringLiteral("&OK"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  buttons->addStretch();
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  layout->addLayout(buttons);
}

void CComParamsDlg::OnInitDialog()
{
  ApplyTexts();
  // Index and combo are set together, because SavePort takes the port name from the index and not
  // from the selection.
  m_nCurrentPort = 0;
  m_comboPort.setCurrentIndex(0);
  LoadPort(m_comboPort.itemText(0));
  m_btnOk.EnableButton(false);
  EnableVisualStyle(false);
}

void CComParamsDlg::ApplyTexts()
{
  TranslateItem(IDC_COM_LABEL_BAUD, QStringLiteral("ID000112"));
  TranslateItem(IDC_COM_FORMAT, QStringLiteral("ID000116"));
  TranslateItem(IDC_COM_LABEL_PORT, QStringLiteral("ID000109"), QStringLiteral(":"));
  TranslateItem(IDC_COM_LABEL_DATABITS, QStringLiteral("ID000113"), QStringLiteral(":"));
  TranslateItem(IDC_COM_LABEL_PARITY, QStringLiteral("ID000114"), QStringLiteral(":"));
  TranslateItem(IDC_COM_LABEL_STOPBITS, QStringLiteral("ID000115"), QStringLiteral(":"));
  // A successful lookup replaces the key in the variable by its text; otherwise the German title
  // of BuildControls stays.
  QString caption = kRightKey;
  if (CLangText().Lookup(caption))
    setWindowTitle(caption);
  // Each parity item keeps its place, so the stored index keeps its meaning.
  for (int i = 0; i < 3; ++i)
    if (QString text = QString::fromLatin1(kParityKeys[i]); CLangText().Lookup(text))
      m_comboParity.setItemText(i, text);
}

// Anything below full access makes the dialog read only, yet the ports can still be switched and
// viewed.
bool CComParamsDlg::MayStore() const { return AccessLevelOf(TermAccessRight(kRightKey)) == kFullAccess; }

void CComParamsDlg::OnAnyCommand()
{
  if (MayStore())
    m_btnOk.EnableButton(true);
}

void CComParamsDlg::LoadPort(const QString& port)
{
  ComParamRow row;
  ReadComParam(port, row);
  ShowRow(row);
}

// A value that matches no item shows the default item.
void CComParamsDlg::ShowRow(const ComParamRow& row)
{
  // A stored 9600 becomes "9600" and finds "9600 " at index 2; a stored 115200 begins no item and
  // shows the default.
  SelectByPrefix(m_comboBaud, QString::number(row.baudRate), kDefaultBaud);
  SelectByPrefix(m_comboDataBits, QString::number(row.dataBits), kDefaultDataBits);
  SelectByPrefix(m_comboStopBits, QString::number(row.stopBits), 0);
  // Parity is stored as an index and not as a text, so it is range-checked instead of searched.
  m_comboParity.setCurrentIndex(row.parity >= 0 && row.parity < 3 ? row.parity : 0);
}

void CComParamsDlg::SavePort()
{
  // Without the right nothing is written, but the index below still moves, so it keeps naming the
  // port on show.
  if (MayStore()) {
    ComParamRow row;
    // By index, since on a port change the combo already shows the new port: going from COM1 to
    // COM3 stores under COM1 here.
    row.port = m_comboPort.itemText(m_nCurrentPort);
    row.baudRate = m_comboBaud.currentText().trimmed().toInt();
    row.dataBits = m_comboDataBits.currentText().toInt();
    row.parity = m_comboParity.currentIndex();
    row.stopBits = m_comboStopBits.currentText().toInt();
    SaveComParam(row);
  }
  m_nCurrentPort = m_comboPort.currentIndex();
}

void CComParamsDlg::OnOK()
{
  // Stores without closing the dialog, since neither EndDialog nor the base class is called.
  SavePort();
  m_btnOk.EnableButton(false);
}

void CComParamsDlg::OnPortChanged()
{
  // The values shown still belong to the previous port.
  SavePort();
  LoadPort(m_comboPort.currentText());
  m_btnOk.EnableButton(false);
}

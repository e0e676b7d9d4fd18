#pragma once
// "Kommunikationsparameter": the line settings of the serial ports
// (ComParam). The combo boxes always show the port at m_nCurrentPort;
// choosing another port first stores the values shown under the previous
// one (at full access only), then loads the new port's row or the defaults.

#include "common/gui/AppDialog.h"
#include "common/gui/ImageButton.h"
#include "platform/MessageBox.h"
#include "terminals/ComParams.h"

#include <QComboBox>
#include <QGroupBox>

enum : int {
  IDC_COM_BAUD = 1009,
  IDC_COM_PORT = 1012,
  IDC_COM_DATABITS = 1013,
  IDC_COM_PARITY = 1014,
  IDC_COM_STOPBITS = 1015,
  IDC_COM_LABEL_PORT = 1078,
  IDC_COM_LABEL_BAUD = 1080,
  IDC_COM_FORMAT = 1082,
  IDC_COM_LABEL_DATABITS = 1084,
  IDC_COM_LABEL_PARITY = 1085,
  IDC_COM_LABEL_STOPBITS = 1086,
};

// Selects the first item that begins with the text; a text that begins no
// item (or an empty one) selects the default item.
void SelectByPrefix(QComboBox& combo, const QString& text, int defaultIndex);

class CComParamsDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CComParamsDlg(QWidget* parent = nullptr);

  int CurrentPort() const { return m_nCurrentPort; }

protected:
  void OnInitDialog() override;
  void OnAnyCommand() override;
  void OnOK() override;

private:
  void BuildControls();
  void ApplyTexts();
  bool MayStore() const;
  void LoadPort(const QString& port);
  void ShowRow(const ComParamRow& row);
  void SavePort();
  void OnPortChanged();

  QGroupBox m_group;
  QComboBox m_comboPort;
  QComboBox m_comboBaud;
  QComboBox m_comboDataBits;
  QComboBox m_comboParity;
  QComboBox m_comboStopBits;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
  int m_nCurrentPort = 0;
};

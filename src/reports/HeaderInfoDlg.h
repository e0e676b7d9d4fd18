#pragma once
// "Kopfinformationen": the header text of an export mask, several lines
// that the export file begins with. The text keeps its lines apart by CR LF,
// as the file wants them.

#include "common/gui/AppDialog.h"
#include "common/gui/ImageButton.h"

#include <QPlainTextEdit>

enum : int { IDC_HEADERINFO_TEXT = 1298 };

class CHeaderInfoDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CHeaderInfoDlg(QWidget* parent = nullptr);

  QString m_strText;

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  QPlainTextEdit m_text;
  CButtonOk m_ok;
  CButtonCancel m_cancel;
};

#pragma once
// "Modem-Einstellungen": the thirteen texts of db/modem.set. "&Übernehmen"
// writes the whole record (the reserved bytes as read) and the dialog stays
// open; only a user with full access to the menu point may store.

#include "common/gui/AppDialog.h"
#include "common/gui/ImageButton.h"
#include "platform/MessageBox.h"
#include "terminals/ModemSettings.h"

#include <QLineEdit>
#include <array>

class CModemDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CModemDlg(QWidget* parent = nullptr);

  // The edit of a field of the record.
  static int EditId(CModemSettings::Field field);

protected:
  void OnInitDialog() override;
  void OnAnyCommand() override;
  void OnOK() override;

private:
  void BuildControls();
  bool MayStore() const;

  CModemSettings m_settings;
  std::array<QLineEdit, CModemSettings::kFieldsInUse> m_edits;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
};

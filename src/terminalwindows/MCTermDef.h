#pragma once
// "Funktionstastenbelegung": the texts of the function keys F1 to F8 (the
// Name of the function codes 1 to 8), stored and sent to one chosen
// terminal through the type-16 driver's function-code send. Sending needs
// full access to "MPM001"; emptying a key whose code has a row asks first.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "terminals/FunctionKeyTexts.h"

#include <QLineEdit>
#include <array>

enum : int {
  IDC_MCT_TERMINALS = 1008,
  IDC_MCT_KEY1 = 1020, // F1 to F8: 1020 to 1027
  IDC_MCT_SEND = 1028,
};

class CMCTermDef : public CAppDialog {
  Q_OBJECT
public:
  explicit CMCTermDef(QWidget* parent = nullptr);

protected:
  void OnInitDialog() override;

private:
  void BuildControls();
  void FillTerminals();
  void OnSend();
  // Which emptied keys keep their row: the user declined to delete it.
  std::array<bool, kFunctionKeyCount> AskDeletions(const std::array<QString, kFunctionKeyCount>& texts) const;
  // The code of the marked terminal; empty when none is marked.
  QString MarkedTerminal() const;

  std::array<QLineEdit, kFunctionKeyCount> m_edits;
  CGridBase m_list;
  CImageButton m_btnSend;
  CButtonCancel m_btnCancel;
  FunctionKeyRows m_rows; // as the dialog found them
};

#pragma once
// The month-overview layout: the month grid's three day colours, its two
// display switches and the program's visual style, kept in the Location
// text of the first MonthDef row. A style change is applied at once;
// "&Übernehmen" stores everything for the next month overview and start.

#include "common/gui/AppDialog.h"
#include "common/gui/ColorButton.h"
#include "common/gui/ImageButton.h"
#include "shell/MonthLayout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>

// Control ids.
enum : int {
  IDC_LAYOUT_STYLE_BLUE = 1017,
  IDC_LAYOUT_STYLE_BLACK = 1018,
  IDC_LAYOUT_STYLE_SILVER = 1019,
  IDC_LAYOUT_STYLE_AQUA = 1020,
  IDC_LAYOUT_CUSTOM = 1150,
  IDC_LAYOUT_SHORTNAMES = 1277,
  IDC_LAYOUT_FREEDAY = 1278,
  IDC_LAYOUT_HOLIDAY = 1279,
  IDC_LAYOUT_WORKDAY = 1280,
  IDC_LAYOUT_3DLOOK = 1281,
  IDC_LAYOUT_STYLE_COLOUR = 1282,
};

class CMonthOvLayoutDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CMonthOvLayoutDlg(QWidget* parent = nullptr);

  void LoadLayout();

protected:
  void OnInitDialog() override;
  void OnAnyCommand() override;
  void OnOK() override;

private:
  void BuildControls();
  QCheckBox* AddCheckBox(int id, QCheckBox& box, const char* text);
  void OnStyleChanged();
  // Moves the member values into the controls, or the controls' into the members.
  void UpdateData(bool save);

  CColorButton m_btnWorkDay;
  CColorButton m_btnHoliday;
  CColorButton m_btnFreeDay;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
  QCheckBox m_checkShortNames;
  QCheckBox m_check3dLook;
  QRadioButton m_radioStyle[4];
  QButtonGroup m_styleGroup;
  CColorButton m_btnStyleColour;
  QCheckBox m_checkCustom;
  MonthLayout m_layout;  // the member values
};

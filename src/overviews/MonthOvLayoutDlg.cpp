/*
 * Edits the month layout: the controls are built in code, the stored layout is read into m_layout,
 * and UpdateData moves values between it and the controls. The style controls lead to
 * OnStyleChanged, which applies the look at once, while storing waits for OnOK. The apply button
 * stands for changes not yet stored: loading and a successful write turn it off, OnAnyCommand
 * turns it on.
 */
#include "overviews/MonthOvLayoutDlg.h"

#include "platform/MessageBox.h"
#include "overviews/VisualManager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr std::uint32_t kAutomatic = 0xFFFFFFFFu;  // the stored form of the automatic colour
constexpr const char* kStyleNames[] = {"Blue", "Black", "Silver", "Aqua"};

// The automatic colour 0xFFFFFFFF becomes -1 as an int, and the cast in StoredColour turns -1 back
// into 0xFFFFFFFF, so it survives the way through a button.
int ButtonColour(std::uint32_t stored) { return static_cast<int>(stored); }
std::uint32_t StoredColour(const CColorButton& button) { return static_cast<std::uint32_t>(button.GetColor()); }
} // namespace

CMonthOvLayoutDlg::CMonthOvLayoutDlg(QWidget* parent)
    : CAppDialog(1082, parent)
{
  m_layout.workDayColour = m_layout.freeDayColour = m_layout.holidayColour = m_layout.styleColour = kAutomatic;
  BuildControls();
  // Relies on the four style ids being consecutive, 1017 to 1020. BuildControls does the same when
  // it adds the index to the first id.
  for (int id = IDC_LAYOUT_STYLE_BLUE; id <= IDC_LAYOUT_STYLE_AQUA; ++id)
    MapCommand(id, BN_CLICKED, [this] { OnStyleChanged(); });
  MapCommand(IDC_LAYOUT_CUSTOM, BN_CLICKED, [this] { OnStyleChanged(); });
  MapCommand(IDC_LAYOUT_STYLE_COLOUR, CPN_COLORCHOSEN, [this] { OnStyleChanged(); });
}

void CMonthOvLayoutDlg::BuildControls()
{
  setWindowTitle(QStringLiteral("Aufbau der Monatsübersicht"));
  auto* days = new QGridLayout;
  const struct {
    int id;
    const char* label;
    CColorButton* button;
  } colours[] = {
    {IDC_LAYOUT_WORKDAY, "Farbcode Arbeitstage:", &m_btnWorkDay},
    {IDC_LAYOUT_FREEDAY, "Farbcode freie Tage:", &m_btnFreeDay},
    {IDC_LAYOUT_HOLIDAY, "Farbcode Feiertage:", &m_btnHoliday},
  };
  int row = 0;
  for (const auto& colour : colours) {
    days->addWidget(new QLabel(QString::fromUtf8(colour.label)), row, 0);
    colour.button->setText(QStringLiteral("&Farbe"));
    days->addWidget(AddControl(colour.id, colour.button), row++, 1);
    // The id is captured by value, since colour refers to the local table, which is gone by the
    // time the signal fires.
    connect(colour.button, &CColorButton::colorChosen, this, [this, id = colour.id] { RouteCommand(id, CPN_COLORCHOSEN); });
  }
  days->addWidget(AddCheckBox(IDC_LAYOUT_SHORTNAMES, m_checkShortNames, "Kurzbezeichner für Tagesplan:"), row++, 0, 1, 2);
  days->addWidget(AddCheckBox(IDC_LAYOUT_3DLOOK, m_check3dLook, "3D-Look"), row, 0, 1, 2);
  m_checkShortNames.setLayoutDirection(Qt::RightToLeft);  // text on the left, as the template has it
  m_check3dLook.setLayoutDirection(Qt::RightToLeft);

  auto* style = new QGridLayout;
  style->addWidget(new QLabel(QStringLiteral("Layout")), 0, 0, 1, 2);
  for (int index = 0; index < 4; ++index) {
    m_radioStyle[index].setText(QString::fromLatin1(kStyleNames[index]));
    // The id within the group is the index, 0 for "Blue" to 3 for "Aqua", and this is the
    // styleIndex that UpdateData reads and sets.
    m_styleGroup.addButton(&m_radioStyle[index], index);
    style->addWidget(AddControl(IDC_LAYOUT_STYLE_BLUE + index, &m_radioStyle[index]), index + 1, 0, 1, 2);
  }
  style->addWidget(AddCheckBox(IDC_LAYOUT_CUSTOM, m_checkCustom, "Farbe"), 5, 0);
  m_btnStyleColour.setText(QStringLiteral("&Farbe"));
  style->addWidget(AddControl(IDC_LAYOUT_STYLE_COLOUR, &m_btnStyleColour), 5, 1);
  connect(&m_btnStyleColour, &CColorButton::colorChosen, this,
          [this] { RouteCommand(IDC_LAYOUT_STYLE_COLOUR, CPN_COLORCHOSEN); });

  auto* columns = new QHBoxLayout;
  columns->addLayout(days);
  columns->addSpacing(20);
  columns->addLayout(style);
  auto* buttons = new QHBoxLayout;
  m_btnOk.setText(QStringLiteral("&Übernehmen"));
  m_btnCancel.setText(QStringLiteral("&Beenden"));
  buttons->addWidget(AddControl(IDOK, &m_btnOk));
  buttons->addStretch();
  buttons->addWidget(AddControl(IDCANCEL, &m_btnCancel));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addSpacing(20);
  layout->addLayout(buttons);
}

QCheckBox* CMonthOvLayoutDlg::AddCheckBox(int id, QCheckBox& box, const char* text)
{
  box.setText(QString::fromUtf8(text));
  return AddControl(id, &box);
}

void CMonthOvLayoutDlg::OnInitDialog()
{
  LoadLayout();
  m_btnOk.EnableButton(false);
  EnableVisualStyle(false);
}

// Without a MonthDef table the controls keep their first values: automatic
// colours, both boxes clear, "Blue" and no custom colour.
void CMonthOvLayoutDlg::LoadLayout()
{
  if (const auto stored = ReadMonthLayout())
    m_layout = *stored;
  m_btnOk.EnableButton(false);
  UpdateData(false);
}

void CMonthOvLayoutDlg::UpdateData(bool save)
{
  if (save) {
    m_layout.workDayColour = StoredColour(m_btnWorkDay);
    m_layout.freeDayColour = StoredColour(m_btnFreeDay);
    m_layout.holidayColour = StoredColour(m_btnHoliday);
    m_layout.styleColour = StoredColour(m_btnStyleColour);
    m_layout.shortNames = m_checkShortNames.isChecked() ? 1 : 0;
    m_layout.look3d = m_check3dLook.isChecked() ? 1 : 0;
    m_layout.customColour = m_checkCustom.isChecked() ? 1 : 0;
    // Without a chosen radio button the stored digit stays: a -1 would
    // make the fixed-width text one character longer.
    if (m_styleGroup.checkedId() >= 0)
      m_layout.styleIndex = m_styleGroup.checkedId();
    return;
  }
  m_btnWorkDay.SetColor(ButtonColour(m_layout.workDayColour));
  m_btnFreeDay.SetColor(ButtonColour(m_layout.freeDayColour));
  m_btnHoliday.SetColor(ButtonColour(m_layout.holidayColour));
  m_btnStyleColour.SetColor(ButtonColour(m_layout.styleColour));
  // Any value but 0 sets a box; saving writes back just 0 or 1.
  m_checkShortNames.setChecked(m_layout.shortNames != 0);
  m_check3dLook.setChecked(m_layout.look3d != 0);
  m_checkCustom.setChecked(m_layout.customColour != 0);
  // An index without a radio button, such as 7, gives null here, and the selection then stays as
  // it was.
  if (QAbstractButton* radio = m_styleGroup.button(m_layout.styleIndex))
    radio->setChecked(true);
}

void CMonthOvLayoutDlg::OnAnyCommand()
{
  m_btnOk.EnableButton(true);
}

// When nothing could be written, the apply button stays on: the change is
// not stored yet.
void CMonthOvLayoutDlg::OnOK()
{
  // The day colours and the two display switches have no handler that copies them, so the controls
  // must be read into m_layout before it is written.
  UpdateData(true);
  if (WriteMonthLayout(m_layout))
    m_btnOk.EnableButton(false);
}

// The look changes at once, whether or not the user then stores it.
void CMonthOvLayoutDlg::OnStyleChanged()
{
  // The custom colour below is taken from m_layout, so the controls are read first. The scheme
  // comes straight from the button group, because UpdateData keeps the old styleIndex when no
  // radio button is chosen.
  UpdateData(true);
  // Without a chosen radio button (-1) the scheme stays as it is.
  ApplyVisualStyle({SchemeOfStyleIndex(m_styleGroup.checkedId()), m_layout.customColour != 0, m_layout.styleColour});
  repaint();
  // The look is applied but not stored yet, so the apply button comes on.
  OnAnyCommand();
}

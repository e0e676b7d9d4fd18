/*
 * Shows, checks and stores one break plan on top of the master-data base. The constructor creates
 * the controls first, then ties labels, the name column and change tracking to their ids. The two
 * radio buttons decide which time fields are open; loading, clearing and clicking go through the
 * same handlers, so the enabling stays in step with the kind. Closed fields keep their times on
 * screen, and CollectValues decides whether the zone is stored or written as 0.
 */
#include "rules/BreakPlanDlg.h"

#include "platform/MessageBox.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 127;

MasterDataSetup Setup()
{
  MasterDataSetup setup;
  setup.table.table = QStringLiteral("Breakgrp");
  setup.rightKey = QStringLiteral("MPG005");
  setup.title = QStringLiteral("Pausendefinitionen");
  setup.codeId = IDC_BP_CODE;
  setup.nameId = IDC_BP_NAME;
  setup.nameWidth = 120;
  setup.refuseExistingCode = false;  // a known number overwrites its plan
  setup.helpButton = true;
  setup.invalidCodeMessage = QStringLiteral("Fehlerhafte Eingabe !");
  setup.invalidCodeTitle = QStringLiteral("Warnung");
  return setup;
}
} // namespace

CBreakPlanDlg::CBreakPlanDlg(QWidget* parent)
    : CMasterDataDlg(kTemplate, Setup(), parent)
{
  // DeclareForm refers to controls by id, and BuildForm is where AddControl receives those ids, so
  // the form is built first.
  BuildFrame(BuildForm());
  DeclareForm();
}

QWidget* CBreakPlanDlg::BuildForm()
{
  const auto label = [this](int id, const char* text) { return AddControl(id, new QLabel(QString::fromUtf8(text))); };
  auto* form = new QWidget;
  auto* grid = new QGridLayout(form);
  grid->addWidget(label(IDC_BP_LABEL_CODE, "Nr. :"), 0, 0);
  grid->addWidget(AddControl(IDC_BP_CODE, &m_editCode), 0, 1);
  grid->addWidget(label(IDC_BP_LABEL_NAME, "Name :"), 1, 0);
  grid->addWidget(AddControl(IDC_BP_NAME, &m_editName), 1, 1, 1, 3);
  grid->addWidget(label(IDC_BP_LABEL_DURATION, "Pausendauer :"), 2, 0);
  grid->addWidget(AddControl(IDC_BP_DURATION, &m_editDuration), 2, 1);

  m_groupKind.setTitle(QStringLiteral("Pausentyp"));
  // The layout makes the radio buttons and the other member controls children of this group box.
  // Members are destroyed in reverse order of declaration, and the header declares both groups
  // before their controls, so the controls are gone before a group deletes its remaining children.
  // Declared the other way round, a group would delete members.
  auto* kind = new QGridLayout(AddControl(IDC_BP_KIND_GROUP, &m_groupKind));
  m_radioZone.setText(QStringLiteral("&Zonenpause"));
  m_radioAuto.setText(QStringLiteral("&Automatische Pause"));
  m_checkWithZone.setText(QStringLiteral("mit Zone"));
  kind->addWidget(AddControl(IDC_BP_ZONE_BREAK, &m_radioZone), 0, 0, 1, 2);
  kind->addWidget(AddControl(IDC_BP_AUTO_BREAK, &m_radioAuto), 1, 0, 1, 2);
  kind->addWidget(label(IDC_BP_LABEL_AFTER, "Abziehen nach :"), 2, 0);
  kind->addWidget(AddControl(IDC_BP_AFTER, &m_editAfter), 2, 1);
  kind->addWidget(AddControl(IDC_BP_WITH_ZONE, &m_checkWithZone), 3, 0, 1, 2);
  grid->addWidget(&m_groupKind, 3, 0, 1, 2);

  m_groupZone.setTitle(QStringLiteral("Pausenzone"));
  auto* zone = new QGridLayout(AddControl(IDC_BP_ZONE_GROUP, &m_groupZone));
  zone->addWidget(label(IDC_BP_LABEL_FROM, "von :"), 0, 0);
  zone->addWidget(AddControl(IDC_BP_FROM, &m_editFrom), 0, 1);
  zone->addWidget(label(IDC_BP_LABEL_TO, "bis :"), 1, 0);
  zone->addWidget(AddControl(IDC_BP_TO, &m_editTo), 1, 1);
  grid->addWidget(&m_groupZone, 3, 2, 1, 2);

  m_checkBde.setText(QStringLiteral("BDE"));
  grid->addWidget(AddControl(IDC_BP_BDE, &m_checkBde), 4, 0, 1, 2);
  m_checkPaid.setText(QStringLiteral("&bezahlt"));
  // Registered but given no place in a layout; the stored "Payed" column comes from the BDE check
  // instead.
  m_checkPaid.hide();
  AddControl(IDC_BP_PAID, &m_checkPaid);
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  grid->addWidget(line, 5, 0, 1, 4);
  grid->setRowStretch(6, 1);
  return form;
}

void CBreakPlanDlg::DeclareForm()
{
  DeclareFields({{IDC_BP_NAME, "Name", FieldKind::Text}});
  DeclareLabels({
    {IDC_BP_ZONE_GROUP, "ID000219", false}, {IDC_BP_KIND_GROUP, "ID000214", false},
    {IDC_BP_ZONE_BREAK, "ID000215", false}, {IDC_BP_AUTO_BREAK, "ID000216", false},
    {IDC_BP_WITH_ZONE, "ID000218", false},  {IDC_BP_LABEL_CODE, "ID000122", false},
    {IDC_BP_LABEL_NAME, "ID000091", true},  {IDC_BP_LABEL_DURATION, "ID000213", true},
    {IDC_BP_LABEL_AFTER, "ID000217", true}, {IDC_BP_LABEL_FROM, "ID000220", true},
    {IDC_BP_LABEL_TO, "ID000006", true},
  });
  // Every change of the form counts.
  for (const int id : {IDC_BP_CODE, IDC_BP_NAME, IDC_BP_DURATION, IDC_BP_AFTER, IDC_BP_FROM, IDC_BP_TO})
    CountAsChange(id, EN_CHANGE);
  CountAsChange(IDC_BP_BDE, BN_CLICKED);
  CountAsChange(IDC_BP_ZONE_BREAK, BN_CLICKED, [this] { OnZoneBreak(); });
  CountAsChange(IDC_BP_AUTO_BREAK, BN_CLICKED, [this] { OnAutoBreak(); });
  CountAsChange(IDC_BP_WITH_ZONE, BN_CLICKED, [this] { OnWithZone(); });
}

void CBreakPlanDlg::OnInitForm() { m_editCode.m_nLength = 3; }

// Also called when a record is loaded or cleared, hence the explicit setChecked. The "mit Zone"
// tick may stay set while disabled, since ZoneUsed ignores it for a zone break.
void CBreakPlanDlg::OnZoneBreak()
{
  m_radioZone.setChecked(true);
  m_editAfter.setEnabled(false);
  m_checkWithZone.setEnabled(false);
  m_editFrom.setEnabled(true);
  m_editTo.setEnabled(true);
}

void CBreakPlanDlg::OnAutoBreak()
{
  m_radioAuto.setChecked(true);
  m_editAfter.setEnabled(true);
  m_checkWithZone.setEnabled(true);
  // Opens or closes the zone fields by the "mit Zone" tick, so callers must set that tick before
  // they call OnAutoBreak, as LoadRecord does.
  OnWithZone();
}

void CBreakPlanDlg::OnWithZone()
{
  m_editFrom.setEnabled(m_checkWithZone.isChecked());
  m_editTo.setEnabled(m_checkWithZone.isChecked());
}

void CBreakPlanDlg::ClearRecord()
{
  for (CTimeEdit* edit : TimeFields())
    edit->SetMinutes(0);
  m_checkBde.setChecked(false);
  m_checkWithZone.setChecked(false);
  OnZoneBreak();
}

void CBreakPlanDlg::LoadRecord(const MasterRecord& record)
{
  m_editDuration.SetMinutes(record.FieldInt(QStringLiteral("MinToTake")));
  m_editAfter.SetMinutes(record.FieldInt(QStringLiteral("AfterMin")));
  const int from = record.FieldInt(QStringLiteral("From"));
  const int to = record.FieldInt(QStringLiteral("To"));
  m_editFrom.SetMinutes(from);
  m_editTo.SetMinutes(to);
  // The flag is inverted: "F" ticks BDE, while any other content, an empty field included, leaves
  // it unticked.
  m_checkBde.setChecked(record.Field(QStringLiteral("Payed")).startsWith(u'F'));
  if (record.FieldInt(QStringLiteral("AutoBreak")) == 1) {
    // "mit Zone" has no column of its own and is derived from the times. From 720 and To 780 tick
    // it; an automatic break stored with 0 and 0 comes back without a zone.
    m_checkWithZone.setChecked(from != 0 || to != 0);
    OnAutoBreak();
  } else {
    m_checkWithZone.setChecked(false);
    OnZoneBreak();
  }
}

std::array<CTimeEdit*, 4> CBreakPlanDlg::TimeFields()
{
  return {&m_editAfter, &m_editDuration, &m_editFrom, &m_editTo};
}

// The times in this order, whatever the kind; then the name.
bool CBreakPlanDlg::CheckRecord()
{
  for (CTimeEdit* edit : TimeFields()) {
    // A negative result stands for an unusable entry. Disabled fields are tested too, so a bad
    // time in a closed field also stops the save.
    if (edit->GetMinutes() < 0) {
      ShowMessage(QStringLiteral("Fehlerhafte Eingabe !"), MB_OK | MB_ICONSTOP, QStringLiteral("Warnung"));
      edit->setFocus();
      return false;
    }
  }
  return !RefuseBlankName(m_editName);
}

void CBreakPlanDlg::CollectValues(FieldValues& values)
{
  // An automatic break without zone may still show 12:00 in the closed "von" field; From and To
  // are then written as 0, which LoadRecord reads as no zone.
  const bool zone = ZoneUsed();
  values.emplace_back(QStringLiteral("AfterMin"), m_editAfter.GetMinutes());
  values.emplace_back(QStringLiteral("MinToTake"), m_editDuration.GetMinutes());
  values.emplace_back(QStringLiteral("From"), zone ? m_editFrom.GetMinutes() : 0);
  values.emplace_back(QStringLiteral("To"), zone ? m_editTo.GetMinutes() : 0);
  values.emplace_back(QStringLiteral("AutoBreak"), IsAutoBreak() ? 1 : 0);
  values.emplace_back(QStringLiteral("Payed"), m_checkBde.isChecked() ? QStringLiteral("F") : QStringLiteral("T"));
}

void CBreakPlanDlg::OnOK()
{
  if (SaveRecord() == kSaveRefused)
    return;
  // The list is refilled before the first row is selected and loaded, so the form shows a row of
  // the new list. A refused save returns earlier and leaves the entries in place for correction.
  FillList();
  List().setCurrentCell(0, 0);
  LoadCurrentRow();
}

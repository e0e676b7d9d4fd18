#pragma once
// "Stammsätze": the personnel sheet. It holds one person record, which
// pages 1 and 2 edit; the sheet alone loads it from PersStam, checks it and
// writes it back. Six page slots in a fixed order ("Systemdaten",
// "Pers. Daten", "ZG-Wechsel", "Urlaubskonto", "Fingerprints",
// "Kostenträger"); an empty slot is not shown. OK ("Übernehmen") acts by the
// active page and never closes; "Beenden" closes without saving.

#include "common/gui/AppDialog.h"
#include "common/gui/ImageButton.h"
#include "personnel/PersonRecord.h"

#include <QListWidget>
#include <QStackedWidget>
#include <array>
#include <memory>

class CPersPage;

enum : int {
  IDC_PERS_ADD = 1147,     // "Hinzufügen"
  IDC_PERS_DELETE = 1148,  // "Löschen"
  IDC_PERS_PAGES = 1299,   // the page list
};

// Requests of the pages to the sheet, and the vacation page's refresh.
enum PersSheetNotice : int {
  NM_PERS_LOAD = 100,  // value[0]: the record number
  NM_PERS_NEW = 101,
  NM_PERS_REFRESH_VACATION = 1000,
};

constexpr int kPersPageSlots = 6;

class CPersSheet : public CAppDialog {
  Q_OBJECT
public:
  explicit CPersSheet(QWidget* parent = nullptr);
  ~CPersSheet() override;

  // Puts a page into its slot (0..5) before the sheet is shown.
  void SetPage(int slot, std::unique_ptr<CPersPage> page);
  CPersPage* Page(int slot) const { return m_pages[slot].get(); }
  CPersPage* ActivePage() const;
  // Makes the slot's page the active one; false when it is empty or the
  // active page refused to be left.
  bool ShowPage(int slot);

  PersonRecord& Record() { return m_record; }
  const PersonRecord& Loaded() const { return m_loaded; }
  bool IsNewPerson() const { return m_bNewPerson; }
  // The access level of the user at "MPP001" (0 full).
  int AccessLevel() const { return m_nAccessLevel; }

  void LoadPerson(int recNo);
  void NewPerson();
  // Stores pages 1 and 2 into the record and saves it; false when nothing
  // was saved (the user was told why, the form is kept).
  bool SaveRecord();
  // Forgets the deleted person; the caller loads the next.
  void PersonDeleted();
  void EnableOK(bool enable);
  // A sheet button, as if clicked.
  void RunButton(int id);

  int OnNotify(int code, NotifyRecord& record) override;

protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

private:
  void ReportSave(const SaveOutcome& outcome);
  void OnPageChosen(int row);

  std::array<std::unique_ptr<CPersPage>, kPersPageSlots> m_pages;
  std::vector<int> m_shownSlots;  // slot of each list row
  QListWidget m_list;
  QStackedWidget m_stack;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
  CButtonAdd m_btnAdd;
  CButtonDelete m_btnDelete;
  PersonRecord m_record;
  PersonRecord m_loaded;  // as read, or as last saved
  bool m_bNewPerson = false;
  int m_nAccessLevel = 0;
  int m_nActiveSlot = -1;
};

// Registers the sheet with the main frame's command "Stammsätze".
void RegisterPersonnelSheetWindow();

#pragma once
// The interface between the personnel sheet and its pages. A page is a
// dialog without a frame of its own inside the sheet; the sheet tells it
// when a person was loaded, a new one begun or the record saved, and hands
// it the sheet's OK, "Hinzufügen" and "Löschen" while it is the active page.

#include "common/gui/AppDialog.h"

#include <utility>

class CPersSheet;

class CPersPage : public CAppDialog {
  Q_OBJECT
public:
  CPersPage(int templateId, QString title, CPersSheet& sheet);

  QString Title() const { return m_strTitle; }
  void SetTitle(const QString& title) { m_strTitle = title; }
  // Prepares the page at its first showing, then shows the record.
  void Activate();
  // The page has been shown for the current person.
  bool IsShownYet() const { return m_bShown; }
  // The page's window exists: it was shown once.
  bool IsInitialised() const { return m_bInitialised; }

  // Another person was loaded, or a new one begun: the page shows it (when
  // active) or forgets what it showed.
  virtual void OnPersonLoaded() { m_bShown = false; }
  virtual void OnNewPerson() { m_bShown = false; }
  virtual void OnAfterSave() {}
  // Copies the boxes into the sheet's record; false when an entry was
  // refused (the page said why), which stops the save.
  virtual bool StoreToSheet() { return true; }
  // Leaving the page; false keeps it.
  virtual bool OnKillActive() { return StoreToSheet(); }
  // The sheet's buttons while the page is active.
  virtual void OnSheetOK();
  virtual void OnSheetAdd();
  virtual void OnSheetDelete();

protected:
  virtual void OnSetActive() { m_bShown = true; }
  // Escape and Enter inside a page act on the sheet.
  void OnOK() override;
  void OnCancel() override;

  CPersSheet& m_sheet;
  bool m_bShown = false;

private:
  QString m_strTitle;
  bool m_bInitialised = false;
};

/*
 * Ties a list of page titles to a stack of page widgets, which work on one person record through
 * the sheet reference each page receives. A chosen list row ends in ShowPage, which asks the
 * active page for leave before it switches. Loading fills m_record, copies it to m_loaded and then
 * tells the pages; saving collects slots 0 and 1 into m_record and hands both copies to
 * SavePerson. Pages have to sit in their slots before OnInitDialog runs, because the list and the
 * stack are filled there.
 */
#include "personnel/gui/PersSheet.h"

#include "common/data/AccessRights.h"
#include "common/data/LangText.h"
#include "common/gui/RefusedStore.h"
#include "personnel/gui/BioKey.h"
#include "personnel/gui/EmplProjectAssign.h"
#include "personnel/gui/PersPage.h"
#include "personnel/gui/PersPage1.h"
#include "personnel/gui/PersPage2.h"
#include "personnel/gui/PersPage3.h"
#include "personnel/gui/PersPage4.h"
#include "platform/MessageBox.h"
#include "shell/PersonnelSheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The language keys of the page titles, by slot.
const char* const kTitleKeys[kPersPageSlots] = {"ID000312", "ID000313", "ID000318", nullptr, nullptr, "MPG017"};

// The box of page 1 that holds a number of the duplicate check.
int BoxOfColumn(const char* column)
{
  // The string_view makes == compare characters; on the bare pointers it would compare addresses.
  // A column not named here falls through to the file number box.
  const std::string_view name(column);
  return name == "cardnr" ? IDC_PERS1_CARDNR
         : name == "persnr" ? IDC_PERS1_PERSNR
         : name == "accesscard" ? IDC_PERS1_ACCESSCARD
                                : IDC_PERS1_FILENR;
}
} // namespace

CPersSheet::CPersSheet(QWidget* parent)
    : CAppDialog(0, parent)
{
  setWindowTitle(QString());
  m_btnOk.setText(QString::fromUtf8("Übernehmen"));
  m_btnCancel.setText(QStringLiteral("Beenden"));
  m_btnAdd.setText(QString::fromUtf8("Hinzufügen"));
  m_btnDelete.setText(QString::fromUtf8("Löschen"));
  for (QPushButton* button : {static_cast<QPushButton*>(&m_btnOk), static_cast<QPushButton*>(&m_btnCancel),
                              static_cast<QPushButton*>(&m_btnAdd), static_cast<QPushButton*>(&m_btnDelete)})
    button->setMinimumWidth(100);
  AddControl(IDOK, &m_btnOk);
  AddControl(IDCANCEL, &m_btnCancel);
  AddControl(IDC_PERS_ADD, &m_btnAdd);
  AddControl(IDC_PERS_DELETE, &m_btnDelete);
  AddControl(IDC_PERS_PAGES, &m_list);
  // The active page is looked up at the click, not when the command is mapped, so one mapping
  // serves whichever page is shown.
  MapCommand(IDC_PERS_ADD, BN_CLICKED, [this] {
    if (CPersPage* page = ActivePage())
      page->OnSheetAdd();
  });
  MapCommand(IDC_PERS_DELETE, BN_CLICKED, [this] {
    if (CPersPage* page = ActivePage())
      page->OnSheetDelete();
  });
  m_list.setFixedWidth(100);
  connect(&m_list, &QListWidget::currentRowChanged, this, &CPersSheet::OnPageChosen);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(&m_btnAdd);
  buttons->addWidget(&m_btnDelete);
  buttons->addStretch();
  buttons->addWidget(&m_btnOk);
  buttons->addSpacing(30);
  buttons->addWidget(&m_btnCancel);
  auto* pages = new QHBoxLayout;
  pages->addWidget(&m_list);
  pages->addWidget(&m_stack, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pages, 1);
  layout->addLayout(buttons);

  // The pages get the sheet while its constructor is still running, so this stands last, after the
  // buttons, commands and layout exist.
  SetPage(0, std::make_unique<CPersPage1>(*this));
  SetPage(1, std::make_unique<CPersPage2>(*this));
  SetPage(2, std::make_unique<CPersPage3>(*this));
  SetPage(3, std::make_unique<CPersPage4>(*this));
  SetPage(4, std::make_unique<CBioKey>(*this));
  SetPage(5, std::make_unique<CEmplProjectAssign>(*this));
}

// The stack becomes the Qt parent of the pages it shows, while m_pages owns them too. Members die
// in reverse order of declaration, so without this loop m_stack would delete the pages first and
// the unique_ptrs would delete them again.
CPersSheet::~CPersSheet()
{
  // The pages go before the stack that shows them.
  for (auto& page : m_pages)
    page.reset();
}

// A page already in the slot is destroyed by the assignment. The list and the stack are not
// touched here, and the slot is not range-checked.
void CPersSheet::SetPage(int slot, std::unique_ptr<CPersPage> page)
{
  m_pages[slot] = std::move(page);
}

CPersPage* CPersSheet::ActivePage() const
{
  return m_nActiveSlot < 0 ? nullptr : m_pages[m_nActiveSlot].get();
}

void CPersSheet::OnInitDialog()
{
  m_nAccessLevel = GetAccessLevel(QStringLiteral("MPP001"));
  m_list.clear();
  m_shownSlots.clear();
  for (int slot = 0; slot < kPersPageSlots; ++slot) {
    CPersPage* page = m_pages[slot].get();
    if (!page)
      continue;
    // The title goes in as the language key and, when the lookup succeeds, comes out as the text.
    // Slots 3 and 4 have no key and keep the title their page brought along.
    QString title = QString::fromLatin1(kTitleKeys[slot] ? kTitleKeys[slot] : "");
    if (kTitleKeys[slot] && CLangText().Lookup(title))
      page->SetTitle(title);
    m_stack.addWidget(page);
    m_list.addItem(page->Title());
    // Rows and slots differ as soon as a slot is empty: without a page in slot 2, row 2 stands for
    // slot 3. Every step from row to slot or back has to go through this vector.
    m_shownSlots.push_back(slot);
  }
  m_btnAdd.setEnabled(m_nAccessLevel == kFullAccess);
  m_btnDelete.setEnabled(m_nAccessLevel == kFullAccess);
  EnableOK(false);
  // With -1 no page counts as active, so ShowPage neither returns early for slot 0 nor asks a page
  // for leave.
  m_nActiveSlot = -1;
  ShowPage(0);
}

bool CPersSheet::ShowPage(int slot)
{
  if (!m_pages[slot])
    return false;
  if (slot == m_nActiveSlot)
    return true;
  // By now a click has already moved the list's highlight, so a refusal has to put it back on the
  // active page's row. The signals are blocked so that this does not come back through
  // OnPageChosen.
  if (CPersPage* active = ActivePage(); active && !active->OnKillActive()) {
    const QSignalBlocker block(m_list);
    m_list.setCurrentRow(int(std::find(m_shownSlots.begin(), m_shownSlots.end(), m_nActiveSlot) - m_shownSlots.begin()));
    return false;
  }
  // Set before Activate, so that ActivePage already returns the new page while that page activates
  // itself.
  m_nActiveSlot = slot;
  {
    const QSignalBlocker block(m_list);
    m_list.setCurrentRow(int(std::find(m_shownSlots.begin(), m_shownSlots.end(), slot) - m_shownSlots.begin()));
  }
  m_stack.setCurrentWidget(m_pages[slot].get());
  m_pages[slot]->Activate();
  return true;
}

void CPersSheet::OnPageChosen(int row)
{
  // The list reports row -1 when it has no current row, for example after being cleared.
  if (row >= 0 && row < int(m_shownSlots.size()))
    ShowPage(m_shownSlots[row]);
}

void CPersSheet::LoadPerson(int recNo)
{
  // The :: picks the free function that reads the record; the bare name would call this method
  // again. When the read fails, the pages are not told.
  if (!::LoadPerson(recNo, m_record))
    return;
  m_loaded = m_record;
  m_bNewPerson = false;
  for (auto& page : m_pages)
    if (page)
      page->OnPersonLoaded();
  // The active page is activated again for the new person, except the page in slot 0, which gets
  // only OnPersonLoaded.
  if (CPersPage* active = ActivePage(); active && active != m_pages[0].get())
    active->Activate();
  // Comes after the page handlers, so a page that enables the button while it fills its boxes does
  // not leave it enabled.
  EnableOK(false);
  m_btnCancel.setText(QStringLiteral("&Beenden"));
}

void CPersSheet::NewPerson()
{
  // Set before the pages are told, so IsNewPerson already answers true in their handlers. m_loaded
  // is left as it was.
  m_bNewPerson = true;
  m_record.ClearForNewPerson();
  for (auto& page : m_pages)
    if (page)
      page->OnNewPerson();
}

void CPersSheet::PersonDeleted()
{
  m_bNewPerson = false;
  m_record.recNo = m_loaded.recNo = -1;
}

bool CPersSheet::SaveRecord()
{
  // The first page that refuses ends the save before SavePerson is reached; if slot 0 refuses,
  // slot 1 is not asked.
  for (int slot : {0, 1})
    if (m_pages[slot] && !m_pages[slot]->StoreToSheet())
      return false;
  const SaveOutcome outcome = SavePerson(m_record, m_loaded, m_bNewPerson);
  if (outcome.status != SaveStatus::Saved) {
    ReportSave(outcome);
    return false;
  }
  // Cleared before OnAfterSave, so the pages already see a stored person there.
  m_bNewPerson = false;
  EnableOK(false);
  for (auto& page : m_pages)
    if (page)
      page->OnAfterSave();
  // The vacation page, once shown, recomputes with the saved values.
  if (CPersPage* vacation = m_pages[3].get(); vacation && vacation->IsInitialised()) {
    NotifyRecord record;
    record.from = this;
    record.idFrom = IDC_PERS4_GRID;
    vacation->OnNotify(NM_PERS_REFRESH_VACATION, record);
  }
  return true;
}

void CPersSheet::ReportSave(const SaveOutcome& outcome)
{
  // The box gets the focus only if ShowPage succeeds; an active page that refuses to be left keeps
  // it.
  const auto focusOnPage1 = [this](int id) {
    if (ShowPage(0))
      if (QWidget* box = m_pages[0]->GetDlgItem(id))
        box->setFocus();
  };
  switch (outcome.status) {
  case SaveStatus::Duplicate:
    // One message for each number, then the focus goes to the box of the first: for "persnr" and
    // "cardnr" the user sees two messages and lands in the personnel number box. front() needs at
    // least one entry in the list.
    for (const DuplicateNumber& number : outcome.duplicates)
      ShowMessage(QString::fromUtf8("%1 exisitert bereits. \nBitte eine andere wählen ?").arg(number.label),
                  MB_OK | MB_ICONSTOP);
    focusOnPage1(BoxOfColumn(outcome.duplicates.front().column));
    break;
  case SaveStatus::NoStart:
    ShowMessage(QStringLiteral("Fehlerhafte Eingabe"), MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
    focusOnPage1(IDC_PERS1_STARTCYC);
    break;
  case SaveStatus::TooLong:
    for (const TooLongText& text : outcome.tooLong)
      ShowMessage(QString::fromUtf8("Die Eingabe „%1“ ist zu lang: höchstens %2 Zeichen.").arg(text.label).arg(text.width),
                  MB_OK | MB_ICONSTOP, QStringLiteral("Fehler"));
    break;
  case SaveStatus::NoRight:
    ShowMessage(QString::fromUtf8("Sie dürfen Personen nicht ändern."), MB_OK | MB_ICONSTOP);
    break;
  case SaveStatus::NoCipher:
    ShowMessage(QString::fromUtf8("Das Terminal-Passwort kann nicht verschlüsselt werden; die Person ist nicht gespeichert."),
                MB_OK | MB_ICONSTOP);
    break;
  case SaveStatus::NotFound:
    ShowMessage(QString::fromUtf8("Die Person ist inzwischen gelöscht worden; die Änderungen sind nicht gespeichert."),
                MB_OK | MB_ICONSTOP);
    break;
  case SaveStatus::Failed:
    TellStoreFailure(outcome.error, QString::fromUtf8("Die Person konnte nicht gespeichert werden."));
    break;
  case SaveStatus::Saved:
    break;
  }
}

void CPersSheet::EnableOK(bool enable) { m_btnOk.setEnabled(enable); }

void CPersSheet::RunButton(int id) { RouteCommand(id, BN_CLICKED); }

void CPersSheet::OnOK()
{
  // Nothing here calls EndDialog, so the sheet stays open.
  if (CPersPage* page = ActivePage())
    page->OnSheetOK();
}

// Closes without storing or asking anything.
void CPersSheet::OnCancel() { EndDialog(IDCANCEL); }

int CPersSheet::OnNotify(int code, NotifyRecord& record)
{
  switch (code) {
  case NM_PERS_LOAD:
    LoadPerson(record.value[0]);
    return 1;
  case NM_PERS_NEW:
    NewPerson();
    return 1;
  case NM_PERS_REFRESH_VACATION:
    return m_pages[3] ? m_pages[3]->OnNotify(code, record) : 0;
  default:
    return 0;
  }
}

void RegisterPersonnelSheetWindow()
{
  RegisterPersonnelSheet([](QWidget* parent) {
    // The sheet lives only inside this lambda. The file number is returned by value, so it
    // outlives the sheet.
    CPersSheet sheet(parent);
    sheet.DoModal();
    return sheet.Loaded().fileNr;
  });
}

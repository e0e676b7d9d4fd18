#pragma once
// The base of the master-data and rule editors: a list of all records
// (number, optional colour cell, name; in number order) beside a form for
// the current record, and the buttons "&Hinzufügen", "&Löschen",
// "&Übernehmen" (default) and "&Beenden" in one row of one size. An editor
// builds its form, declares its table, its plain fields, its labels and the
// controls whose changes count, and adds its checks and special fields
// through the hooks. The base keeps the list, the rights (level 0 full,
// 1 only shows, 2 does not open), the changed state of "&Übernehmen", the
// save (refused, appended or updated; the list row follows) and the delete.
// Everything read and written goes through a CMasterDataStore.

#include "common/data/MasterDataStore.h"
#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"
#include "platform/MessageBox.h"

#include <QPushButton>
#include <QString>
#include <vector>

class QLineEdit;

// Ids of the base's controls.
enum : int {
  IDC_MASTER_HELP = 6,  // "Hilfe", where an editor has it
  IDC_MASTER_LIST = 1500,
  IDC_MASTER_ADD = 1501,
  IDC_MASTER_DELETE = 1502,
};

// How the base reads and writes a plain field of the form.
enum class FieldKind {
  Text,    // a line edit; a text longer than its column is refused on saving
  Mask,    // a mask edit (digits or short codes)
  Number,  // a number edit
  Check,   // a check box: "T" / "F"
  Color,   // a colour button: the stored colour
};

struct MasterField {
  int id;
  const char* column;
  FieldKind kind;
};

// A label (or group, check box) whose text the language table may give;
// colon: ":" follows the found text.
struct MasterLabel {
  int id;
  const char* key;
  bool colon;
};

// What "&Hinzufügen" does to "&Übernehmen".
enum class AddLeavesOk { Enabled, Disabled, Unchanged };

struct MasterDataSetup {
  MasterTableDef table;
  QString rightKey;  // the menu point of the rights and of the title
  QString title;     // the title when the language table has no text for it
  int codeId = 0;    // the form's number field
  int nameId = 0;    // the form's name field
  int colorId = 0;   // the form's colour button, when the list shows the colour
  QString codeHeading = QStringLiteral("Nr.");
  QString nameHeading = QStringLiteral("Bezeichner");
  int codeWidth = 40;
  int nameWidth = 165;
  bool confirmDelete = true;       // ask "Soll der Eintrag wirklich gelöscht werden?"
  bool refuseExistingCode = true;  // a new record may not take an existing number
  bool proposeNextCode = false;    // "&Hinzufügen" proposes the highest number + 1
  bool headingClicks = false;      // number heading refills, name heading sorts
  bool helpButton = false;
  bool listByName = false;         // the list in name order (else number order)
  // A loaded record saved under a new free number keeps its row (else the
  // new number is a second record).
  bool keepRowOnNewCode = false;
  // The ids of the list and of the add and delete buttons, where an editor
  // has ids of its own; the caption of the closing button.
  int listId = IDC_MASTER_LIST;
  int addId = IDC_MASTER_ADD;
  int deleteId = IDC_MASTER_DELETE;
  QString cancelText = QStringLiteral("&Beenden");
  AddLeavesOk addLeavesOk = AddLeavesOk::Enabled;
  bool addFocusesCode = true;      // "&Hinzufügen" puts the focus into the number field
  bool deleteFormCode = false;     // "&Löschen" deletes the number of the form, not of the list row
  // The messages of a refused number (by default a stop icon and the
  // application's title; invalidCodeTitle, where given, titles the first).
  QString invalidCodeMessage;
  QString invalidCodeTitle;
  QString existingCodeMessage;
  unsigned codeMessageIcon = MB_ICONSTOP;
  QString codeMessageTitle;
};

// A blank name field: "Bitte einen Bezeichner eingeben." and the focus on
// the field; true when it refused.
bool RefuseBlankName(QLineEdit& name);

class CMasterDataDlg : public CAppDialog {
  Q_OBJECT
public:
  CMasterDataDlg(int templateId, MasterDataSetup setup, QWidget* parent = nullptr);

  // The access level at the last opening.
  int AccessLevel() const { return m_nAccessLevel; }
  bool IsNewRecord() const { return m_bNewRecord; }
  CGridBase& List() { return m_list; }
  CMasterDataStore& Store() { return m_store; }

  // 1 updated, 0 appended, -1 refused (the form stays, nothing is written).
  int SaveRecord();
  // Opens "Hlp/Quorvalis.chm" of the working folder.
  static void OnHelpButton();

protected:
  // The editor's parts, called by its constructor.
  void BuildFrame(QWidget* form);
  void DeclareFields(std::vector<MasterField> fields) { m_fields = std::move(fields); }
  void DeclareLabels(std::vector<MasterLabel> labels) { m_labels = std::move(labels); }
  // A command of the control that enables "&Übernehmen" (then runs handler).
  void CountAsChange(int id, int code, std::function<void()> handler = {});

  // Hooks around the plain fields.
  virtual void OnInitForm() {}
  virtual void ClearRecord() {}
  virtual void LoadRecord(const MasterRecord&) {}
  // The editor's checks after the number's: false refuses (the editor shows
  // its message and puts the focus).
  virtual bool CheckRecord() { return true; }
  virtual void CollectValues(FieldValues&) {}
  // False refuses the deletion of the number (the editor says why).
  virtual bool CanDelete(int) { return true; }
  // Writes the checked record; an editor that changes other rows with it
  // does so here, in one transaction with the save. recNo: the row to update, or -1 for the number's row.
  virtual SaveResult WriteRecord(int code, const FieldValues& values, int recNo)
  {
    return m_store.Save(code, values, recNo);
  }
  // The kind of the form's record, in a table of several kinds.
  virtual QString FormType() const { return QString(); }

  void OnInitDialog() override;
  void OnOK() override;
  int OnNotify(int code, NotifyRecord& record) override;
  // Typing into a grid of the form is a change.
  void OnGridEditing(int id) override;

  void OnAdd();
  void OnDelete();
  // "Kopieren": the form keeps its values under the next free number and
  // an empty name, as a new record; "&Übernehmen" waits for a change.
  void CopyAsNew();
  void FillList();
  void LoadCurrentRow();
  // Enables "&Übernehmen" at full access once opening has ended and no
  // fill is running.
  void MarkChanged();
  bool IsFilling() const { return m_bFilling; }

private:
  int NameColumn() const { return m_setup.colorId ? 2 : 1; }
  int FormCode() const;
  int FormColor() const;
  void ApplyTexts();
  void ArrangeButtons();
  void ClearFields();
  void LoadFields(const MasterRecord& record);
  FieldValues FieldValuesOfForm() const;
  bool RefuseCode(int code);
  // A value longer or larger than its column holds (as the table's
  // description says) is refused with a message naming its field.
  bool RefuseUnfitValue(const FieldValues& values);
  void ShowListRow(int row, const MasterListRow& values);
  void SelectRow(int row);
  int RowOfCode(int code, const QString& type) const;
  QString RowType(int row) const;
  void SortListByName();
  // Sorts the list by name; the row of the number afterwards.
  int SortedRowOfCode(int code);

  MasterDataSetup m_setup;
  CMasterDataStore m_store;
  std::vector<MasterField> m_fields;
  std::vector<MasterLabel> m_labels;
  CGridBase m_list;
  CButtonAdd m_btnAdd;
  CButtonDelete m_btnDelete;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
  QPushButton m_btnHelp;
  int m_nAccessLevel = 0;
  int m_nLoadedRecNo = -1;
  bool m_bNewRecord = false;
  bool m_bOpened = false;   // commands while opening are no changes
  bool m_bFilling = false;  // fills, loads and clears are no changes
};

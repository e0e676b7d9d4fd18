#pragma once
// "Systemdaten", page 1 of the personnel sheet: the person's numbers, name,
// organisation, cards, terminal status and password, e-mail and the start
// of the calculation; moving between persons (name list, previous and
// next, search); adding, copying and deleting persons; the editors of the
// organisation tables; the USB card reader.

#include "common/gui/DateEdit.h"
#include "personnel/gui/PersPage.h"
#include "personnel/PersonCircle.h"
#include "personnel/UsbRfidReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

enum : int {
  IDC_PERS1_SEND = 3,            // "Daten senden": the person to the biometric terminals
  IDC_PERS1_SEARCH = 4,          // "Suchen": toggles search mode
  IDC_PERS1_MASTERRIGHT = 1001,  // hidden, carried
  IDC_PERS1_TERMGROUP = 1004,
  IDC_PERS1_FILENR = 1122,       // "Systemnr."
  IDC_PERS1_NAME = 1123,
  IDC_PERS1_DEPARTMENT = 1124,
  IDC_PERS1_CARDNR = 1125,       // "Benutzernummer"
  IDC_PERS1_PERSNR = 1126,
  IDC_PERS1_STARTCYC = 1127,
  IDC_PERS1_ACCESSCARD = 1128,   // "Kartennummer :", where the reader writes
  IDC_PERS1_CARDNR3 = 1129,      // "Reserve"
  IDC_PERS1_TIMEGROUP = 1130,
  IDC_PERS1_PASSWORD = 1131,
  IDC_PERS1_COST = 1132,
  IDC_PERS1_PARTTIME = 1133,
  IDC_PERS1_TERMSTATUS = 1134,
  IDC_PERS1_CLIENT = 1145,
  IDC_PERS1_COMPANY = 1146,
  IDC_PERS1_MSGGROUP = 1149,
  IDC_PERS1_PREVIOUS = 1190,
  IDC_PERS1_NEXT = 1191,
  IDC_PERS1_INACTIVE = 1214,
  IDC_PERS1_JOBBOOKINGS = 1215,  // hidden, carried
  IDC_PERS1_EMAIL = 1256,
  IDC_PERS1_COPY = 1412,
  IDC_PERS1_EDIT_DEPARTMENT = 1413,
  IDC_PERS1_EDIT_TIMEGROUP = 1414,
  IDC_PERS1_EDIT_COST = 1415,
  IDC_PERS1_EDIT_CLIENT = 1416,
  IDC_PERS1_EDIT_COMPANY = 1417,
};

class CPersPage1 : public CPersPage {
  Q_OBJECT
public:
  explicit CPersPage1(CPersSheet& sheet);
  ~CPersPage1() override;

  void OnPersonLoaded() override;
  void OnNewPerson() override;
  void OnAfterSave() override;
  bool StoreToSheet() override;
  bool OnKillActive() override;
  void OnSheetOK() override;
  void OnSheetAdd() override;
  void OnSheetDelete() override;

  bool IsSearchMode() const { return m_bSearchMode; }
  bool IsModified() const { return m_bModified; }
  // The person circle the page moves in.
  const PersonCircle& Circle() const { return m_circle; }

protected:
  void OnInitDialog() override;
  void OnSetActive() override;

private:
  void BuildControls();
  void FillNameList();
  void FillCombos();
  void ShowRecord();
  void ClearFields();
  void OnModified();
  void OnNameChosen();
  void OnNeighbour(bool next);
  void OnSearch();
  void SetSearchMode(bool on);
  void RunSearch();
  void OnCopyPerson();
  void OnEditor(int buttonId);
  void RequestLoad(int recNo);
  void OnReaderDigits(const QString& digits);

  QLineEdit* Edit(int id) const;
  QComboBox* Combo(int id) const;
  QCheckBox* Check(int id) const;

  CDateEdit m_editStart;  // "Berechnungsbeginn"
  PersonCircle m_circle;
  CUsbRfidReader m_reader;
  int m_nFilling = 0;  // changes made by the page itself are no user's changes
  bool m_bModified = false;
  bool m_bSearchMode = false;
};

#pragma once
// "Pers. Daten", page 2 of the personnel sheet: address, telephone, the
// four personal dates, free fields, a note, two hourly wages and the basis
// of the vacation year. It copies the sheet's record into its boxes when
// shown and back when left or saved, and only for the person it has shown.

#include "personnel/gui/PersPage.h"

enum : int {
  IDC_PERS2_STREET = 1133,
  IDC_PERS2_TOWN = 1134,
  IDC_PERS2_TELEPHONE = 1135,
  IDC_PERS2_BIRTHDAY = 1136,
  IDC_PERS2_ENTRY = 1137,
  IDC_PERS2_LEAVE = 1138,
  IDC_PERS2_FREE1 = 1143,
  IDC_PERS2_FREE2 = 1144,
  IDC_PERS2_NOTE = 1150,
  IDC_PERS2_FREE3 = 1151,
  IDC_PERS2_VACATIONBASIS = 1152,
  IDC_PERS2_WAGEINTERN = 1155,
  IDC_PERS2_WAGEEXTERN = 1218,
  IDC_PERS2_PROBATION = 1421,
};

// A box's DD.MM.YYYY text as stored: YYYYMMDD, blanks where the box is
// empty; leaving: an empty box gives an empty date.
QString StoredPersonalDate(const QString& text, bool leaving);
// The year test of a stored date: 0 (empty) or from 1900 on.
bool IsAcceptedYear(const QString& date);
// Whether a stored date with a year is a day of the calendar.
bool IsRealPersonalDate(const QString& date);

class CPersPage2 : public CPersPage {
  Q_OBJECT
public:
  explicit CPersPage2(CPersSheet& sheet);

  bool StoreToSheet() override;
  bool IsModified() const { return m_bModified; }
  void OnPersonLoaded() override;
  void OnNewPerson() override;
  void OnAfterSave() override { m_bModified = false; }

protected:
  void OnInitDialog() override;
  void OnSetActive() override;

private:
  void OnModified();

  int m_nFilling = 0;
  bool m_bModified = false;
};

#pragma once
// "Jahresfehlzeit-Übersicht": the year of the main window's current person
// as a calendar of absences, with a legend that hides codes, stepping by
// years, the day pop-up, entering an absence period through the calendar's
// context menu, and the print of chosen persons' years. A modeless window
// that follows the current person (notice 10006) and tells the main window
// when it closes (10006).

#include "common/data/PersonSelector.h"
#include "common/gui/AppDialog.h"
#include "overviews/YearModel.h"

#include <QFont>
#include <vector>

class CGridBase;
class CImageButton;
class CYearCalendarWnd;
class QCheckBox;
class QLabel;

enum : int {
  IDC_YEAR_LABEL = 3,
  IDC_YEAR_LEGEND = 101,
  IDC_YEAR_FREE_DAYS = 1010,
  IDC_YEAR_PRINT = 1135,
  IDC_YEAR_CALENDAR = 1185,
  IDC_YEAR_PREV = 1190,
  IDC_YEAR_NEXT = 1191,
};

constexpr int kYearAbsencesClosedCode = 10006;

// What the print of the overview hands to its document while it opens.
struct CYearPrintRequest {
  QString yearText;  // YYYYMMDD; the first four characters are the year
  class CYearAbsenceDlg* overview = nullptr;
  std::vector<PersonEntry> persons;  // in print order, by file number
};
// The request of the print being opened; none otherwise.
extern CYearPrintRequest* g_pYearPrintRequest;

class CYearAbsenceDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CYearAbsenceDlg(QWidget* parent = nullptr);

  // Shows the dialog modeless.
  void Create();

  // The screen calendar from the main window's current person (print false),
  // or the year of the person with that file number for the print.
  YearModel LoadYear(bool print, const QString& fileNr = QString());
  void FillLegend();
  void ApplyLanguageTexts();
  // Enters the selected days as a period of the code of the menu item.
  void EnterAbsence(int commandId);
  void OnPrint();

  int OnNotify(int code, NotifyRecord& record) override;

  // What the window holds, for its users and tests.
  CYearCalendarWnd* Calendar() const { return m_pCalendar; }
  CGridBase* Legend() const { return m_pLegend; }
  const QString& YearText() const { return m_strYear; }
  const std::vector<int>& HiddenCodes() const { return m_hiddenCodes; }
  const std::vector<AbsenceMenuItem>& Menu() const { return m_menu; }

protected:
  void OnInitDialog() override;
  void OnCancel() override;

private:
  void BuildControls();
  void ShowYearLabel();
  void StepYear(bool forward);
  void OnLegendClick(int col, int row);

  CImageButton* m_pPrint = nullptr;
  CImageButton* m_pPrev = nullptr;
  CImageButton* m_pNext = nullptr;
  CYearCalendarWnd* m_pCalendar = nullptr;
  QCheckBox* m_pFreeDays = nullptr;
  QLabel* m_pYear = nullptr;
  CGridBase* m_pLegend = nullptr;
  CYearPrintRequest m_printRequest;
  std::vector<int> m_hiddenCodes;
  QString m_strYear;
  QString m_strTitle;
  QFont m_yearFont;
  QString m_strPersonName;
  std::vector<AbsenceMenuItem> m_menu;
};

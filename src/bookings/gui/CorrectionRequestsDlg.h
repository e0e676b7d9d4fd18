#pragma once
// "Korrekturanträge": the open correction requests of the persons the user
// may see, in four views (bookings, absences, surcharges, approved absences
// to acknowledge), each approved or rejected by ticking it
// (bookings/CorrectionRequests.h). Modal; "&Übernehmen" works the ticked
// rows from the last to the first, recalculates the persons of approved
// requests and reloads. Processing a view needs full access to its data;
// others only look.

#include "bookings/CorrectionRequests.h"
#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"

#include <QRadioButton>
#include <vector>

enum : int {
  IDC_CORR_LIST = 1100,
  IDC_CORR_BOOKINGS = 1260,
  IDC_CORR_ABSENCES = 1261,
  IDC_CORR_SURCHARGES = 1262,
  IDC_CORR_APPROVED = 1263,
  IDM_CORR_ALL_READ = 1000,
  IDM_CORR_ALL_UNREAD = 1001,
};

class CCorrectionRequestsDlg : public CAppDialog {
  Q_OBJECT
public:
  enum : int { COL_NAME, COL_FROM, COL_TO, COL_TIME, COL_ON, COL_CODE, COL_INFO, COL_APPROVE, COL_REJECT, COL_COUNT };

  explicit CCorrectionRequestsDlg(QWidget* parent = nullptr);

  int View() const { return m_nView; }
  void FillList();
  int OnNotify(int code, NotifyRecord& record) override;

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  void BuildControls();
  void OnViewChanged(int view);
  void SetHeadings();
  bool MayProcess() const;
  void OnTicked(int col, int row);
  void TickAll(bool ticked);

  CGridBase m_list;
  QRadioButton m_views[4];
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
  int m_nView = kRequestBookings;
  std::vector<CorrectionRequest> m_items;
};

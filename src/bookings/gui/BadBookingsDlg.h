#pragma once
// "Fehlbuchungsspeicher": the bookings whose card belonged to nobody
// (bookings/BadBookings.h). Each can be handed to the card's owner, after
// the card was corrected in the list or given to a person, or deleted.
// Modal; "&Übernehmen" works the ticked rows and keeps the dialog open.
// Moving and deleting need full access to the bookings; others only look.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"

#include <vector>

enum : int {
  IDC_BADBOOK_LIST = 1100,
};

class CBadBookingsDlg : public CAppDialog {
  Q_OBJECT
public:
  // Grid columns.
  enum : int { COL_CARD, COL_NAME, COL_DATE, COL_TIME, COL_CODE, COL_MOVE, COL_DELETE, COL_COUNT };

  explicit CBadBookingsDlg(QWidget* parent = nullptr);

  void FillList();
  int OnNotify(int code, NotifyRecord& record) override;

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  struct Item {
    int recNum = 0;
    QString date;    // the day it was moved to
    QString person;  // the FileNr it was moved with
    bool moved = false;
    bool removed = false;
  };

  void BuildControls();
  bool MayChange() const;
  void OnCardEdited(int row);
  void OnTicked(int col, int row);
  bool Ticked(int col, int row) const;

  CGridBase m_list;
  CButtonOk m_btnOk;
  CButtonCancel m_btnCancel;
  std::vector<Item> m_items;
  bool m_bLoaded = false;
};

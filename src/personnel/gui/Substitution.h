#pragma once
// "Antragsvertretung": per approver (every active person) the substitute
// who approves in his place and the last day ("bis"). A change is stored
// as soon as the cell is left with a complete date; "<kein>" or the
// approver himself removes the rule. Rows keep the file numbers of
// approver and substitute, so persons of one name stay apart. Opened below
// no access at "MPP000", changed only with full access there.

#include "common/gui/AppDialog.h"
#include "common/gui/GridBase.h"
#include "common/gui/ImageButton.h"

#include <QHash>
#include <vector>

enum : int {
  IDC_SUBST_GRID = 101,
};

class CSubstitution : public CAppDialog {
  Q_OBJECT
public:
  enum Column { kColApprover = 0, kColSubstitute = 1, kColTo = 2 };
  static inline const QString kNone = QStringLiteral("<kein>");

  explicit CSubstitution(QWidget* parent = nullptr);

  int OnNotify(int code, NotifyRecord& record) override;
  CGridBase& Grid() { return m_grid; }

protected:
  void OnInitDialog() override;

private:
  void SetUpGrid();
  void StoreRow(int row, int col);
  bool FullAccess() const { return m_nAccessLevel == 0; }

  CGridBase m_grid;
  CButtonCancel m_btnCancel;
  std::vector<QString> m_substitutes;    // per row: the substitute's file number, empty for none
  QHash<QString, QString> m_choiceNumbers;  // a choice's text to its file number
  int m_nAccessLevel = 0;
};

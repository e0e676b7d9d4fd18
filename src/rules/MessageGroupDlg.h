#pragma once
// "Nachrichtengruppe": the message groups (MsgParam). A group gives the
// four lines an online terminal shows a person at a booking: per line a
// format text and optionally one field (a MsgFlds code, -1 for none) whose
// value the terminal driver fills in. On the master-data base; the lines
// are edited in a grid of four rows. The number is editable only while a
// new group is entered; deleting asks nothing.

#include "common/gui/MasterDataDlg.h"
#include "common/gui/MaskEdit.h"

#include <QLineEdit>
#include <array>
#include <vector>

// Control ids.
enum : int {
  IDC_MG_CODE = 1001,
  IDC_MG_NAME = 1002,
  IDC_MG_LINES = 1003,
  IDC_MG_LABEL_CODE = 1004,
  IDC_MG_LABEL_NAME = 1005,
};

// A field that a line may show (MsgFlds).
struct MessageField {
  int code = 0;
  QString name;
};

class CMessageGroupDlg : public CMasterDataDlg {
  Q_OBJECT
public:
  explicit CMessageGroupDlg(QWidget* parent = nullptr);

  static constexpr int kLineCount = 4;

protected:
  void OnInitForm() override;
  void ClearRecord() override;
  void LoadRecord(const MasterRecord& record) override;
  void CollectValues(FieldValues& values) override;
  bool CanDelete(int code) override;
  int OnNotify(int code, NotifyRecord& record) override;
  void OnOK() override;

private:
  QWidget* BuildForm();
  void ReadFields();
  void ShowLines();
  // Takes the text of a "Feld" or "Format" cell into the line's values.
  void TakeCell(int col, int row);
  QString FieldName(int code) const;

  CDigitEdit m_editCode;
  QLineEdit m_editName;
  CGridBase m_lines;
  std::vector<MessageField> m_fields;  // in name order
  std::array<int, kLineCount> m_fieldCodes{};
  std::array<QString, kLineCount> m_formats;
};

#pragma once
// "Änderungs-Kommentar": the user's own comment on a person's day beside
// the other users' comments, which it only shows.

#include "common/gui/AppDialog.h"

class CButtonOk;
class QPlainTextEdit;

enum : int {
  IDC_COMMENT_OWN = 1010,
  IDC_COMMENT_OTHERS = 1011,
};

class CChangeCommentDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CChangeCommentDlg(QWidget* parent = nullptr);

  // Set by the opener before the dialog runs.
  void SetPerson(const QString& persId) { m_strPersId = persId; }
  void SetDate(const QString& date) { m_strDate = date; }  // YYYYMMDD

protected:
  void OnInitDialog() override;
  void OnOK() override;

private:
  void OnCommentChanged();
  QString Author() const;

  QString m_strPersId;
  QString m_strDate;
  QPlainTextEdit* m_pOwn = nullptr;
  QPlainTextEdit* m_pOthers = nullptr;
  CButtonOk* m_pOk = nullptr;
};

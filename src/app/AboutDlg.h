#pragma once
// The about box: the picture "sort.set", the program's name, edition and
// release in the caption, and the maker's addresses.

#include "common/gui/AppDialog.h"
#include "common/gui/ImageButton.h"

#include <QImage>
#include <QLabel>

enum : int {
  IDC_ABOUT_MAIL = 1244,
  IDC_ABOUT_WEB = 1245,
};

// "Quorvalis Professional Net 1.32": the caption whatever the language.
QString AboutCaption();

class CAboutDlg : public CAppDialog {
  Q_OBJECT
public:
  explicit CAboutDlg(QWidget* parent = nullptr);

protected:
  void OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;

private:
  void BuildControls();

  QImage m_picture;
  CButtonOk m_btnOk;
  QLabel m_labelWeb;
  QLabel m_labelMail;
};

/*
 * Builds the about box and paints its picture by hand. The constructor lays out the controls,
 * OnInitDialog loads the picture and sets the caption, and paintEvent draws the loaded picture on
 * each repaint.
 */
#include "app/AboutDlg.h"

#include "platform/MessageBox.h"
#include "app/DialogPicture.h"

#include <QFrame>
#include <QGridLayout>

QString AboutCaption()
{
  // The release macro has to expand to a string literal, or QStringLiteral does not compile.
  return QStringLiteral("Quorvalis Professional Net %1").arg(QStringLiteral(QUORVALIS_RELEASE));
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : CAppDialog(1062, parent)
{
  BuildControls();
}

void CAboutDlg::BuildControls()
{
  auto* layout = new QGridLayout(this);
  auto* frame = new QFrame;
  frame->setFrameShape(QFrame::Box);
  frame->setMinimumSize(120, 120);
  // The picture takes the frame's place once the frame is hidden.
  QSizePolicy policy = frame->sizePolicy();
  // Without this, hiding the frame would let its grid column collapse and leave no room for the
  // picture.
  policy.setRetainSizeWhenHidden(true);
  frame->setSizePolicy(policy);
  layout->addWidget(AddControl(IDC_PICTURE_FRAME, frame), 0, 0, 4, 1);
  layout->addWidget(new QLabel(QStringLiteral("Quorvalis-Projekt")), 0, 1, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("Internet:")), 1, 1);
  // The labels and the button are members, destroyed before the base class deletes its remaining
  // children, so they are not deleted twice.
  m_labelWeb.setText(QStringLiteral("www.example.org"));
  layout->addWidget(AddControl(IDC_ABOUT_WEB, &m_labelWeb), 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("e-mail:")), 2, 1);
  m_labelMail.setText(QStringLiteral("info@example.org"));
  layout->addWidget(AddControl(IDC_ABOUT_MAIL, &m_labelMail), 2, 2);
  m_btnOk.setText(QStringLiteral("&OK"));
  layout->addWidget(AddControl(IDOK, &m_btnOk), 4, 2);
}

void CAboutDlg::OnInitDialog()
{
  m_picture = ReadPicture();
  CentreOnDesktop(this);
  setWindowTitle(AboutCaption());
  EnableVisualStyle(false);
}

void CAboutDlg::paintEvent(QPaintEvent* event)
{
  // The base class paints first, so the picture ends up on top.
  CAppDialog::paintEvent(event);
  PaintPicture(this, m_picture);
}

/*
 * Lets the user edit their own comment on one person's day while the other users' comments stand
 * disabled below. The opener sets person and date first, because OnInitDialog reads the comments
 * with them. OnOK stores the text under the same person, date and author, and asks the main window
 * to refresh the month overview. Text passes through FromStored on the way in and ToStored on the
 * way out.
 */
#include "personnel/gui/ChangeCommentDlg.h"

#include "common/gui/ImageButton.h"
#include "personnel/ChangeComments.h"
#include "platform/MessageBox.h"
#include "shell/FrameAccess.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
constexpr int kTemplate = 1114;

// The edits break lines with LF, the table with CR LF.
QString FromStored(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// Expects text with bare LF. Each break grows by one character, so "a", LF, "b" is 3 characters in
// the edit and 4 in the table, which is why the length message counts a break as two.
QString ToStored(QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }
} // namespace

CChangeCommentDlg::CChangeCommentDlg(QWidget* parent)
    : CAppDialog(kTemplate, parent)
{
  setWindowTitle(QStringLiteral("Änderungs-Kommentar"));
  auto* layout = new QVBoxLayout(this);
  m_pOwn = AddControl(IDC_COMMENT_OWN, new QPlainTextEdit);
  m_pOthers = AddControl(IDC_COMMENT_OTHERS, new QPlainTextEdit);
  m_pOthers->setEnabled(false);
  layout->addWidget(new QLabel(QStringLiteral("Eigener Kommentar")));
  layout->addWidget(m_pOwn);
  layout->addWidget(new QLabel(QStringLiteral("Kommentare andere Nutzer")));
  layout->addWidget(m_pOthers);
  auto* buttons = new QHBoxLayout;
  m_pOk = AddControl(IDOK, new CButtonOk);
  m_pOk->setText(QStringLiteral("&Übernehmen"));
  auto* close = AddControl(IDCANCEL, new CButtonCancel);
  close->setText(QStringLiteral("&Beenden"));
  buttons->addStretch();
  buttons->addWidget(m_pOk);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(m_pOwn, &QPlainTextEdit::textChanged, this, [this] { OnCommentChanged(); });
  resize(420, 420);
}

// The user's person number, kept by the main window since the log-in.
QString CChangeCommentDlg::Author() const
{
  // Without a main window the author is an empty string.
  const IMainFrame* frame = TheMainFrame();
  return frame ? frame->User().persId : QString();
}

void CChangeCommentDlg::OnInitDialog()
{
  const DayComments comments = ReadDayComments(m_strPersId, m_strDate, Author());
  {
    // Filling the edit is no change by the user, so its textChanged signal is held back and
    // OnCommentChanged does not run.
    const QSignalBlocker quiet(m_pOwn);
    m_pOwn->setPlainText(FromStored(comments.own));
  }
  m_pOthers->setPlainText(FromStored(comments.others));
  // The button stays disabled until the first edit.
  m_pOk->EnableButton(false);
}

void CChangeCommentDlg::OnCommentChanged() { m_pOk->EnableButton(true); }

void CChangeCommentDlg::OnOK()
{
  const CommentStore result = StoreDayComment(m_strPersId, m_strDate, Author(), ToStored(m_pOwn->toPlainText()));
  if (result == CommentStore::TooLong) {
    // The column would cut the text: the user shortens it, nothing is lost.
    ShowMessage(QStringLiteral("Der Kommentar ist zu lang: höchstens %1 Zeichen (ein Zeilenumbruch zählt zwei).")
                    .arg(kCommentMaxLength),
                MB_OK | MB_ICONINFORMATION, QStringLiteral("Fehler"));
    m_pOwn->setFocus();
    // Returning without the base call keeps the dialog open with the text intact.
    return;
  }
  // Other windows are refreshed only when the store reports a stored comment.
  if (result == CommentStore::Stored)
    if (IMainFrame* frame = TheMainFrame())
      frame->SendRefresh(REFRESH_MONTH_OVERVIEW, true);
  CAppDialog::OnOK();
}

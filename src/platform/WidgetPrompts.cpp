/*
 * Shows message boxes and file dialogs with Qt widgets, while requests keep to Win32 styles,
 * button ids and filter strings. InstallWidgetPrompts registers the two presenters; each puts its
 * request into Qt terms, blocks until the user answers and translates the answer back.
 */
#include "platform/WidgetPrompts.h"

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {
struct ButtonOf {
  QMessageBox::StandardButton button;
  int answer;
};

// Read in both directions: ButtonFor goes from answer to button, the end of PresentMessage from
// button to answer.
constexpr ButtonOf kButtons[] = {
  {QMessageBox::Ok, IDOK},         {QMessageBox::Cancel, IDCANCEL}, {QMessageBox::Abort, IDABORT},
  {QMessageBox::Retry, IDRETRY},   {QMessageBox::Ignore, IDIGNORE}, {QMessageBox::Yes, IDYES},
  {QMessageBox::No, IDNO}};

QMessageBox::StandardButton ButtonFor(int answer)
{
  for (const ButtonOf& b : kButtons)
    if (b.answer == answer)
      return b.button;
  return QMessageBox::Ok;
}

QMessageBox::Icon IconFor(unsigned style)
{
  // The icon is one value in bits 4 to 7, not a set of flags, so the masked value is compared
  // whole: 0x30 is the exclamation mark, not stop plus question.
  switch (style & 0xF0) {
  case MB_ICONSTOP: return QMessageBox::Critical;
  case MB_ICONQUESTION: return QMessageBox::Question;
  case MB_ICONEXCLAMATION: return QMessageBox::Warning;
  case MB_ICONINFORMATION: return QMessageBox::Information;
  default: return QMessageBox::NoIcon;
  }
}

int PresentMessage(const MessageRequest& request)
{
  QMessageBox box(IconFor(request.style), request.title, request.text, QMessageBox::NoButton,
                  QApplication::activeWindow());
  switch (request.Buttons()) {
  case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
  case MB_ABORTRETRYIGNORE: box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore); break;
  case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
  case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
  case MB_RETRYCANCEL: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
  default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  // This must follow setStandardButtons, because Qt looks for the default among the buttons
  // already in the box.
  box.setDefaultButton(ButtonFor(request.DefaultAnswer()));
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const ButtonOf& b : kButtons)
    if (b.button == pressed)
      return b.answer;
  return IDCANCEL;
}

// "Name (*.x)|*.x|All (*.*)|*.*||" to Qt's "Name (*.x);;All (*.*)".
QString QtFilter(const QString& filter)
{
  const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  QStringList entries;
  // Parts are taken as name and pattern pairs, and an odd last part is ignored.
  // "Text|*.txt;*.csv||" becomes "Text (*.txt *.csv)"; a name that already has a parenthesis is
  // used as it stands.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
    entries << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  }
  return entries.join(QStringLiteral(";;"));
}

QString PresentFileDialog(const FileDialogRequest& request)
{
  if (request.folder)
    return QFileDialog::getExistingDirectory(nullptr, request.title, request.initialPath);
  QString path = request.save
      ? QFileDialog::getSaveFileName(nullptr, request.title, request.initialPath, QtFilter(request.filter))
      : QFileDialog::getOpenFileName(nullptr, request.title, request.initialPath, QtFilter(request.filter));
  // An empty path means the user cancelled and must stay empty. With the default extension "csv",
  // "list" becomes "list.csv", while "list.txt" is kept.
  if (!path.isEmpty() && !request.defaultExtension.isEmpty() && QFileInfo(path).suffix().isEmpty())
    path += QLatin1Char('.') + request.defaultExtension;
  return path;
}
} // namespace

void InstallWidgetPrompts()
{
  SetMessagePresenter(PresentMessage);
  SetFileDialogPresenter(PresentFileDialog);
}

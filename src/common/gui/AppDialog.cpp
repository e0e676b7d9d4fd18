#include "common/gui/AppDialog.h"

#include "common/data/LangText.h"
#include "common/gui/GridBase.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cassert>

namespace {
// The label in front of the control in the layout that holds it: in the
// grid row's column before, in a form's label column, or the item before
// in a row; null when there is none.
QLabel* LabelInFront(QLayout* layout, QWidget* control)
{
  if (!layout)
    return nullptr;
  if (const int index = layout->indexOf(control); index >= 0) {
    if (auto* form = qobject_cast<QFormLayout*>(layout))
      return qobject_cast<QLabel*>(form->labelForField(control));
    QLayoutItem* before = nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
      int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
      grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
      before = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
    } else if (index > 0) {
      before = layout->itemAt(index - 1);
    }
    return before ? qobject_cast<QLabel*>(before->widget()) : nullptr;
  }
  for (int i = 0; i < layout->count(); ++i)
    if (QLabel* label = LabelInFront(layout->itemAt(i)->layout(), control))
      return label;
  return nullptr;
}

// Qt makes every push button of a dialog an auto-default one: where the
// dialog has no OK button, the first of them in the tab order (or the first
// to get the focus) would become the default, and Enter in a grid or an
// edit would press a button the user never chose. Only OK stays a default;
// Enter on another button that has the focus still presses that button
// (CAppDialog::eventFilter).
void KeepOkTheOnlyDefault(CAppDialog& dialog)
{
  const QWidget* ok = dialog.GetDlgItem(IDOK);
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button != ok && button->window() == &dialog) {
      button->setAutoDefault(false);
      button->installEventFilter(&dialog);
    }
}
} // namespace

bool IsEnterPress(const QEvent& event)
{
  if (event.type() != QEvent::KeyPress)
    return false;
  const auto& key = static_cast<const QKeyEvent&>(event);
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !(key.modifiers() & ~Qt::KeypadModifier);
}

QString FieldCaption(QWidget* control, const QString& fallback)
{
  const QLabel* label = control && control->parentWidget() ? LabelInFront(control->parentWidget()->layout(), control)
                                                            : nullptr;
  QString caption = label ? label->text() : QString();
  caption.remove(QLatin1Char('&'));
  while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QLatin1Char(' ')))
    caption.chop(1);
  return caption.isEmpty() ? fallback : caption;
}

CAppDialog::CAppDialog(int templateId, QWidget* parent)
    : QDialog(parent)
    , m_nTemplateId(templateId)
{
}

int CAppDialog::DoModal()
{
  return BeginRun() ? RunModal(*this) : result();
}

void CAppDialog::EndDialog(int result)
{
  done(result);
}

QWidget* CAppDialog::GetDlgItem(int id) const
{
  const auto control = m_controls.find(id);
  return control == m_controls.end() ? nullptr : control->second.data();
}

QString CAppDialog::GetDlgItemText(int id) const
{
  QWidget* control = GetDlgItem(id);
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    return edit->text();
  if (auto* button = qobject_cast<QAbstractButton*>(control))
    return button->text();
  if (auto* label = qobject_cast<QLabel*>(control))
    return label->text();
  if (auto* combo = qobject_cast<QComboBox*>(control))
    return combo->currentText();
  if (auto* group = qobject_cast<QGroupBox*>(control))
    return group->title();
  return {};
}

void CAppDialog::SetDlgItemText(int id, const QString& text)
{
  QWidget* control = GetDlgItem(id);
  if (auto* edit = qobject_cast<QLineEdit*>(control))
    edit->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(control))
    button->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(control))
    label->setText(text);
  else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
    combo->setEditText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(control))
    group->setTitle(text);
}

void CAppDialog::EnableVisualStyle(bool)
{
}

int CAppDialog::OnNotify(int, NotifyRecord&)
{
  return 0;
}

QHBoxLayout* CAppDialog::ClosingButtonRow(QPushButton* ok, const QString& okText, QPushButton* cancel,
                                          const QString& cancelText)
{
  ok->setText(okText);
  cancel->setText(cancelText);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(AddControl(IDOK, ok));
  row->addWidget(AddControl(IDCANCEL, cancel));
  return row;
}

QHBoxLayout* CAppDialog::EditorButtonRow(EditorButton add, EditorButton remove, EditorButton apply,
                                         EditorButton close, const QString& closeText, EditorButton help)
{
  add.button->setText(QStringLiteral("&Hinzufügen"));
  remove.button->setText(QStringLiteral("&Löschen"));
  apply.button->setText(QStringLiteral("&Übernehmen"));
  close.button->setText(closeText);
  help.button->setText(QStringLiteral("Hilfe"));
  auto* row = new QHBoxLayout;
  for (const EditorButton& entry : {add, remove, apply, close})
    row->addWidget(AddControl(entry.id, entry.button));
  row->addStretch();
  row->addWidget(AddControl(help.id, help.button));
  return row;
}

void CAppDialog::RegisterControl(int id, QWidget* control)
{
  QPointer<QWidget>& entry = m_controls[id];
  if (entry) {
    // Two controls under one id is a fault of the dialog's code; the
    // handlers and tests keep finding the first.
    qCritical("%s: control id %d is registered twice; the first control keeps it", metaObject()->className(), id);
    assert(!"control id registered twice");
    return;
  }
  entry = control;
  SetControlId(control, id);
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    connect(button, &QAbstractButton::clicked, this, [this, id] { RouteCommand(id, BN_CLICKED); });
    if (auto* push = qobject_cast<QPushButton*>(button); push && id == IDOK)
      push->setDefault(true);
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    connect(edit, &QLineEdit::textChanged, this, [this, id] { RouteCommand(id, EN_CHANGE); });
    edit->installEventFilter(this);
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    connect(combo, &QComboBox::activated, this, [this, id] { RouteCommand(id, CBN_SELCHANGE); });
    if (combo->lineEdit())
      connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, id] { RouteCommand(id, CBN_EDITCHANGE); });
  } else if (auto* grid = qobject_cast<CGridBase*>(control)) {
    connect(grid, &CGridBase::EditorTextEdited, this, [this, id] { OnGridEditing(id); });
  }
}

// A store button that waits for a change is offered at the first key: a
// click on it then ends the edit (the editor loses the focus) and stores
// what the grid shows. Disabled until the edit closed, it could not be
// clicked, and the typed text stayed in the editor, unstored.
void CAppDialog::OnGridEditing(int id)
{
  RouteCommand(id, EN_CHANGE);
}

void CAppDialog::MapCommand(int id, int code, std::function<void()> handler)
{
  m_handlers[{id, code}] = std::move(handler);
}

void CAppDialog::RouteCommand(int id, int code)
{
  OnAnyCommand();
  if (const auto handler = m_handlers.find({id, code}); handler != m_handlers.end())
    handler->second();
  else if (id == IDOK && code == BN_CLICKED)
    OnOK();
  else if (id == IDCANCEL && code == BN_CLICKED)
    OnCancel();
}

bool CAppDialog::TranslateItem(int id, const QString& key, const QString& suffix)
{
  QString text = key;
  if (!CLangText().Lookup(text))
    return false;
  SetDlgItemText(id, text + suffix);
  return true;
}

void CAppDialog::OnOK()
{
  EndDialog(IDOK);
}

void CAppDialog::OnCancel()
{
  EndDialog(IDCANCEL);
}

bool CAppDialog::BeginRun()
{
  if (m_bRunning)
    return true;
  m_bRunning = true;
  OnInitDialog();
  return m_bRunning;  // false when OnInitDialog ended the dialog
}

void CAppDialog::setVisible(bool visible)
{
  if (visible && !BeginRun())
    return;
  if (visible)
    KeepOkTheOnlyDefault(*this);
  QDialog::setVisible(visible);
}

void CAppDialog::done(int result)
{
  m_bRunning = false;
  QDialog::done(result);
}

// Qt's own ways to end a dialog (Escape and the window's close button call
// reject) run as the OK and Cancel commands do.
void CAppDialog::accept()
{
  RouteCommand(IDOK, BN_CLICKED);
}

void CAppDialog::reject()
{
  RouteCommand(IDCANCEL, BN_CLICKED);
}

bool CAppDialog::eventFilter(QObject* watched, QEvent* event)
{
  if (auto* button = qobject_cast<QPushButton*>(watched); button && IsEnterPress(*event)) {
    button->click();
    return true;
  }
  // Only while the dialog runs (an ended dialog's edits lose the focus too),
  // and not for an edit that is being destroyed: its type is a plain widget
  // by then, and the dialog's members around it may be gone already.
  const auto* edit = qobject_cast<QLineEdit*>(watched);
  if (event->type() == QEvent::FocusOut && edit && isVisible())
    RouteCommand(ControlId(edit), EN_KILLFOCUS);
  return QDialog::eventFilter(watched, event);
}

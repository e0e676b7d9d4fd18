/*
 * Gives controls their numeric ids as a dynamic property, and carries notices up the parent chain,
 * labelled with that id.
 */
#include "common/gui/Notify.h"

#include <QLayout>
#include <QVariant>
#include <QWidget>

namespace {
constexpr char kIdProperty[] = "qvControlId";
}

int SendNotify(QWidget* sender, int code, NotifyRecord& record)
{
  record.from = sender;
  record.idFrom = ControlId(sender);
  // The climb starts above the sender, so a receiver never gets its own notice, and it ends at the
  // first receiver even if that one answers 0.
  for (QWidget* w = sender->parentWidget(); w; w = w->parentWidget())
    if (auto* receiver = dynamic_cast<CNotifyReceiver*>(w))
      return receiver->OnNotify(code, record);
  return 0;
}

void SetControlId(QWidget* control, int id)
{
  control->setProperty(kIdProperty, id);
}

int ControlId(const QWidget* control)
{
  return control->property(kIdProperty).toInt();
}

QWidget* FindControl(const QWidget* parent, int id)
{
  const auto children = parent->findChildren<QWidget*>();
  // An untagged widget reads as id 0; the isValid test keeps it from matching a search for 0.
  for (QWidget* child : children)
    if (child->property(kIdProperty).isValid() && ControlId(child) == id)
      return child;
  return nullptr;
}

bool PlaceOverControl(QWidget* parent, int id, QWidget* replacement)
{
  QWidget* control = FindControl(parent, id);
  if (!control)
    return false;
  QWidget* holder = control->parentWidget();
  replacement->setParent(holder);
  QLayout* layout = holder->layout();
  if (!layout || !layout->replaceWidget(control, replacement))
    replacement->setGeometry(control->geometry());
  control->hide();
  // setParent has hidden the replacement, so it must be shown explicitly.
  replacement->show();
  return true;
}

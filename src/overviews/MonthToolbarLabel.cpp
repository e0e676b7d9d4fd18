/*
 * Provides a toolbar action whose widget is a label that follows the action's text and keeps its
 * normal colour when disabled.
 */
#include "overviews/MonthToolbarLabel.h"

#include <QLabel>
#include <QPainter>

namespace {
// Draws its text in the active colours whether enabled or not.
class AlwaysActiveLabel : public QLabel {
public:
  using QLabel::QLabel;

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter painter(this);
    // Naming the Active group bypasses the greyed colour that a disabled widget's palette would
    // give.
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, text());
  }
};
} // namespace

CMonthToolbarLabel::CMonthToolbarLabel(const QString& text, QObject* parent)
    : QWidgetAction(parent)
{
  setText(text);
}

QWidget* CMonthToolbarLabel::createWidget(QWidget* parent)
{
  auto* label = new AlwaysActiveLabel(text(), parent);
  label->setContentsMargins(4, 0, 4, 0);
  // The label is the connection's context, so the link ends when the toolbar deletes it.
  connect(this, &QAction::changed, label, [this, label] { label->setText(text()); });
  return label;
}

#pragma once
// A text-only toolbar item: it shows its text, is never greyed and cannot
// be edited. Its command id is 0.

#include <QString>
#include <QWidgetAction>

class CMonthToolbarLabel : public QWidgetAction {
  Q_OBJECT
public:
  explicit CMonthToolbarLabel(const QString& text = QString(), QObject* parent = nullptr);

  int CommandId() const { return 0; }
  bool IsEditable() const { return false; }

protected:
  QWidget* createWidget(QWidget* parent) override;
};

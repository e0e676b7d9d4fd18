#pragma once
// Scripts the colour dialog and records the help files opened, for one
// test. A colour dialog nobody expected, or a scripted answer never asked
// for, fails the test.

#include "platform/ColorDialog.h"

#include <QColor>
#include <QStringList>
#include <deque>
#include <optional>

class ViewerScript {
public:
  ViewerScript();
  ~ViewerScript();
  ViewerScript(const ViewerScript&) = delete;
  ViewerScript& operator=(const ViewerScript&) = delete;

  // The next colour dialog returns color (an invalid colour: cancelled).
  void ExpectColor(const QColor& color);

  int ColorDialogsShown() const { return m_nColorDialogs; }
  const QStringList& HelpShown() const { return m_help; }

private:
  std::deque<QColor> m_colors;
  int m_nColorDialogs = 0;
  QStringList m_help;
};

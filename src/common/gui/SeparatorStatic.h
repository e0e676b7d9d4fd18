#pragma once
// A group caption: a line of text with an etched line beside it (after it,
// before it, or on both sides, by the label's alignment), or a vertical
// caption reading upwards with a vertical line. It never shows a frame.

#include <QColor>
#include <QLabel>
#include <QRect>
#include <QSize>
#include <vector>

// Where the text and the line pieces go in the client rectangle of a
// horizontal separator. The line is 2 units thick across the middle and
// keeps 6 units away from the text.
struct SeparatorLayout {
  QRect text;               // empty without text
  std::vector<QRect> lines;
};
SeparatorLayout LayOutSeparator(const QRect& client, const QSize& textSize, Qt::Alignment alignment);

class CSeparatorStatic : public QLabel {
  Q_OBJECT
public:
  explicit CSeparatorStatic(const QString& text = QString(), QWidget* parent = nullptr);

  // The two colours of the etched line: top and left, bottom and right.
  void SetColors(const QColor& shadow, const QColor& highlight);
  void SetVertical(bool vertical);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QColor m_shadow;
  QColor m_highlight;
  bool m_bVertical = false;
};

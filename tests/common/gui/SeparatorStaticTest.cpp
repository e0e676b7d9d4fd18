// The separator static: where its text and etched lines go, and what it
// paints.

#include "common/gui/SeparatorStatic.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {
// With this client and text the expected numbers follow directly: the text top is (20 - 14) / 2 =
// 3 and the line top is 20 / 2 - 1 = 9.
const QRect kClient(0, 0, 200, 20);
const QSize kText(40, 14);
} // namespace

TEST(SeparatorStaticTest, LineFollowsLeftTextAndPrecedesRightText)
{
  const SeparatorLayout left = LayOutSeparator(kClient, kText, Qt::AlignLeft);
  EXPECT_EQ(left.text, QRect(0, 3, 40, 14));
  ASSERT_EQ(left.lines.size(), 1u);
  // The line starts six units after the text, at 40 + 6 = 46, and takes the remaining 200 - 46 =
  // 154.
  EXPECT_EQ(left.lines[0], QRect(46, 9, 154, 2));

  const SeparatorLayout right = LayOutSeparator(kClient, kText, Qt::AlignRight);
  EXPECT_EQ(right.text.left(), 160);
  ASSERT_EQ(right.lines.size(), 1u);
  // Mirrored: the text starts at 200 - 40 = 160 and the line ends six units before it, at 154.
  EXPECT_EQ(right.lines[0], QRect(0, 9, 154, 2));
}

TEST(SeparatorStaticTest, CentredTextHasALineOnEachSideSixUnitsAway)
{
  const SeparatorLayout centred = LayOutSeparator(kClient, kText, Qt::AlignHCenter);
  // The text is centred at (200 - 40) / 2 = 80 and ends at 120.
  EXPECT_EQ(centred.text.left(), 80);
  ASSERT_EQ(centred.lines.size(), 2u);
  EXPECT_EQ(centred.lines[0].left() + centred.lines[0].width(), 80 - 6);
  EXPECT_EQ(centred.lines[1].left(), 120 + 6);
  EXPECT_EQ(centred.lines[1].left() + centred.lines[1].width(), 200);
}

TEST(SeparatorStaticTest, WithoutTextTheLineSpansTheControl)
{
  const SeparatorLayout empty = LayOutSeparator(QRect(0, 0, 200, 7), QSize(), Qt::AlignHCenter);
  EXPECT_TRUE(empty.text.isEmpty());
  ASSERT_EQ(empty.lines.size(), 1u);
  EXPECT_EQ(empty.lines[0], QRect(0, 3, 200, 2));  // ceil(7 / 2) - 1
}

TEST(SeparatorStaticTest, PaintsEtchedLineInItsColoursAndKeepsItsText)
{
  CSeparatorStatic separator;
  separator.resize(200, 20);
  separator.setFrameStyle(QFrame::Panel | QFrame::Sunken);
  separator.SetColors(Qt::red, Qt::blue);
  EXPECT_EQ(separator.text(), QString());
  // grab() renders the widget without showing it. The pixel positions below hold for a device
  // pixel ratio of 1.
  const QImage image = separator.grab().toImage();
  // The etched line is two pixels high, with the first colour above the second.
  EXPECT_EQ(image.pixelColor(100, 9), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(100, 10), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(100, 0), image.pixelColor(100, 19));  // no frame drawn
  separator.setText(QStringLiteral("Zugang"));
  EXPECT_EQ(separator.text(), QStringLiteral("Zugang"));
}

TEST(SeparatorStaticTest, VerticalLineRunsDownTheMiddle)
{
  CSeparatorStatic separator;
  separator.resize(20, 200);
  separator.SetColors(Qt::red, Qt::blue);
  separator.SetVertical(true);
  const QImage image = separator.grab().toImage();
  // Upright, the first colour is on the left: columns 9 and 10 of a width of 20.
  EXPECT_EQ(image.pixelColor(9, 100), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(10, 100), QColor(Qt::blue));
}

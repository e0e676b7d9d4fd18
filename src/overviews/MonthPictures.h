#pragma once
// The month overview's pictures, drawn here: the two month arrows of the
// title band and the two booking markers of the day grid.

#include <QPixmap>

enum MonthPictureId : int {
  PICTURE_EMPTY = 0,
  PICTURE_PREV_MONTH = 168,
  PICTURE_NEXT_MONTH = 169,
  PICTURE_ODD_BOOKINGS = 271,   // an odd number of bookings: one is missing
  PICTURE_MANY_BOOKINGS = 274,  // more than two bookings on the day
};

QPixmap MonthPicture(MonthPictureId id);

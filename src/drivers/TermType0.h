#pragma once
// The native terminal families whose booking records differ from the base
// record only in length and, for types 1 and 2, in their decoding. All
// polling, acknowledging and storing is the base's.

#include "terminals/TermBase.h"

// "GS/GT BDE 50": records of 86 bytes in the base layout.
class CTermType0 : public CTermBase {
public:
  CTermType0();
};

// "GS/GT BDE 15": records of 52 bytes with a job text of 15 characters; the
// kinds 71, 72 and 82 are no bookings.
class CTermType1 : public virtual CTermBase {
public:
  CTermType1();
  int StoreBooking(const QString& record) override;

protected:
  bool IsBookingKind(const QString& id) const override;
};

// "GS/GT T&A": records of 36 bytes without job text; every kind is a booking.
class CTermType2 : public virtual CTermBase {
public:
  CTermType2();
  int StoreBooking(const QString& record) override;

protected:
  bool IsBookingKind(const QString& id) const override;
};

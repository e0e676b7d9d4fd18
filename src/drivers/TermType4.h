#pragma once
// "AM5000" terminals: the records of type 2, a read that stores each record
// as it comes (no staging walk) and always ends with the closing exchange,
// result records of their own layout, and failed result exchanges journalled
// (the results exchange itself is the base's).

#include "drivers/TermType0.h"

class CTermType4 : public virtual CTermBase, public virtual CTermType2 {
public:
  int ReadBookings(QString& code) override;
  int BuildPersonRecord(QByteArray& buffer) override;

protected:
  void ResultsFailed(const QString& code) override;
};

#pragma once
// The personnel overview "Personalübersicht": one row per person of the
// main window's person selector with personnel and card number,
// department, cost centre (computed, not shown), time group and terminal.
// A file perstest.tst in the working folder chooses the order of the rows.

#include "overviews/ListDoc.h"

class CPersDoc : public CListDoc {
public:
  // The orders perstest.tst chooses.
  enum Order { ByName, ByCardNumber, ByFileNumber };

  bool OnNewDocument() override;
  // Fills the document; returns 1.
  int BuildOverview();

  // The index of the last column; the view draws columns 0 to it.
  int m_nLastColumn = 0;
};

// The order chosen by perstest.tst in the working folder: its first word as
// a number, 1 card numbers, 0 or 2 (also a word that is no number) file
// numbers, anything else and no file or an empty one names.
CPersDoc::Order PersonnelOrder();

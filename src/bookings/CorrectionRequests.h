#pragma once
// Correction requests (table BookCorr, filled by a request front end),
// without a window: the requests of a view for the persons the user may
// see, and approving or rejecting one. Approval carries the request out
// (a booking with Sft -2, an absence, minutes added to a time account of
// the day's correction row) and marks it in one transaction: a request that
// could not be carried out stays open. Every value of a request comes from
// outside and is checked before it names a table or a column.

#include "common/data/PersonSelector.h"

#include <QString>
#include <vector>

enum RequestView : int {
  kRequestBookings = 0,    // type 0, open
  kRequestAbsences = 1,    // type 3, open
  kRequestSurcharges = 2,  // type 2, open
  kRequestApproved = 3,    // type 3, approved and not yet acknowledged
};

struct CorrectionRequest {
  int recNum = 0;
  QString persId;
  QString name;      // of the person
  QString dateFrom;  // YYYYMMDD as stored
  QString dateTo;
  QString timeFrom;  // minutes as text
  QString fct;       // function code, or account number (surcharges)
  QString fctName;   // its name; empty when unknown
  QString info;
};

// The requests of the view, by person and time of filing; only persons of
// the list (the selector's, by FileNr). Empty without the table.
std::vector<CorrectionRequest> ListCorrectionRequests(int view, const std::vector<PersonEntry>& persons);

// The key whose full access a view's processing needs.
QString CorrectionRequestRightKey(int view);

enum class RequestOutcome {
  Done,
  Invalid,    // a value of the request is no date, time, person or code we know: left open
  Gone,       // processed meanwhile, or no longer in the view
  NotStored,  // the table could not be made, or a statement or the commit failed: left open
};

struct RequestResult {
  RequestOutcome outcome = RequestOutcome::NotStored;
  bool recalculate = false;  // the person's days from..to changed
  QString persId;
  QString from;
  QString to;
};

// Approves (acknowledges in view 3) the request, or rejects it; persons
// outside the list are refused like bad values.
RequestResult ProcessCorrectionRequest(int view, int recNum, bool approve, const std::vector<PersonEntry>& persons);

#pragma once
// Opens the document that shows a report definition: the report document,
// or the balance list for definitions whose page format is 5 or more.

class CReportRequest;
class QMdiArea;
class QMdiSubWindow;

// The request is the current request while the document is created; the
// caller keeps it. The new window, or none.
QMdiSubWindow* OpenReportDocument(QMdiArea* area, CReportRequest* request);

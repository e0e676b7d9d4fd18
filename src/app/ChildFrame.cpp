/*
 * Wraps a view in a document window; closing it deletes both.
 */
#include "app/ChildFrame.h"

CChildFrame::CChildFrame(QWidget* view)
{
  setAttribute(Qt::WA_DeleteOnClose);
  setWidget(view);
  setWindowTitle(view->windowTitle());
}

#pragma once
// The data side of a document window. A template builds the document, asks
// it to prepare itself, and builds its view over it.

#include <QObject>

class CDocument : public QObject {
public:
  // False when the document cannot be shown: no window opens.
  virtual bool OnNewDocument() { return true; }
};

// A document's view that wants to hear when its frame has been shown.
class CView {
public:
  virtual ~CView() = default;
  virtual void OnInitialUpdate() {}
};

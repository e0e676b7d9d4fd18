#pragma once
// The data side of a document window. A template builds the document, asks
// it to prepare itself, and builds its view over it.

#include <QObject>

class CDocument : public QObject {
public:
  // False when the document cannot be shown: no window opens.
  virtual bool OnNewDocument() { return true; }
};

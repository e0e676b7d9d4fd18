#pragma once
// The simulated fingerprint engine: one reader in memory that every engine
// object reaches, locked inside. Tests (or a demo) install the reader, lay
// fingers on it (images, then the enrolment's end with its template) and
// read the call log. An event reaches each engine with an enrolment
// running, on the thread that made the engine.

#include "platform/Zkfpengx.h"

#include <QStringList>
#include <memory>

class QObject;

struct CSimFpReader {
  bool attached = true; // without a reader InitEngine fails
  int sensors = 1;
};

class CSimZkfpengx : public CZkfpengx {
public:
  CSimZkfpengx();
  ~CSimZkfpengx() override;

  long InitEngine() override;
  void SetAlgorithmVersion(const QString& version) override;
  QString AlgorithmVersion() const override;
  void SetEnrollCount(int count) override;
  int EnrollCount() const override;
  int SensorCount() const override;
  void BeginEnroll() override;
  int ImageWidth() const override;
  int ImageHeight() const override;
  void PrintImageAt(CFpCanvas& canvas, int x, int y, int width, int height, quint32 background) override;
  QString TemplateText(const QString& algorithm) override;
  void EndEnroll() override;
  void SetImageEvent(ImageEvent handler) override;
  void SetEnrollEvent(EnrollEvent handler) override;

  // Replaces the reader.
  static void Install(const CSimFpReader& reader);
  // A finger read: the image (grey bytes, width × height) becomes the
  // current one of every engine enrolling, and each gets event 8.
  static void FeedImage(int width, int height, const QByteArray& pixels);
  // The enrolment ends: every engine enrolling stops, keeps the template
  // for TemplateText and gets event 9 with the result.
  static void FeedEnrollEnd(bool result, const QString& templateText);
  // Every call with its arguments, in order, as "name arg,arg,...".
  static QStringList Calls();
  // The default reader, no call log.
  static void Clear();

  struct CState;

private:
  std::unique_ptr<CState> m_state;
  std::unique_ptr<QObject> m_context; // lives on the thread that made the engine
};

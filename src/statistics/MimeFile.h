#pragma once
// A list of files that can be concatenated into one output file, and one
// input file that can be read and copied out. The MIME message builds on it
// and replaces most operations; the results are those of the message.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

class CMimeFile {
public:
  CMimeFile() = default;
  virtual ~CMimeFile() = default;
  CMimeFile(const CMimeFile&) = delete;
  CMimeFile& operator=(const CMimeFile&) = delete;

  virtual void Clear();
  // -1 when the file cannot be opened for reading, else listed and 0.
  virtual int AddFile(const QString& path);
  virtual int AddPartHeader(const QString& text);
  // Concatenates the listed files into the path: 0, -2 when the output is
  // already open or cannot be created, -3 when closing fails, -4 when a
  // listed file cannot be read.
  virtual int WriteTo(const QString& path);
  virtual int GetHeaderCount() const;
  virtual int GetHeader(int index, QByteArray& line) const;
  // Copies the whole input file; -1 without a path.
  virtual int ExtractPart(int index, const QString& path);
  virtual int GetPartCount() const;
  virtual bool IsMime();
  // -1 when an input file is open already, -2 when it cannot be opened.
  virtual int Open(const QString& path);
  // -1 when no input file is open.
  virtual int Close();
  virtual int Parse();
  // 1 without an output file, 2 when the file cannot be read.
  virtual int AppendFile(const QString& path);
  // -1 without an input file, -2 when the path cannot be created.
  virtual int CopyInputTo(const QString& path);

protected:
  // Opens the output file; -2 when one is open or the path cannot be created.
  int OpenOutput(const QString& path);
  // Closes the output file; -3 when something written did not reach it.
  int CloseOutput();

  QStringList m_files;
  QFile m_output;
  QFile m_input;
};

/*
 * Joins listed files byte by byte into one output file and copies one opened input file out again.
 * AddFile only proves that a file can be read and notes its path; WriteTo reads the contents later
 * through AppendFile. Input and output are separate members, each of which refuses a second open
 * while it is in use.
 */
#include "statistics/MimeFile.h"

void CMimeFile::Clear() { m_files.clear(); }

int CMimeFile::AddFile(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return -1;
  m_files.append(path);
  return 0;
}

int CMimeFile::AddPartHeader(const QString&) { return 0; }

int CMimeFile::WriteTo(const QString& path)
{
  if (const int opened = OpenOutput(path))
    return opened;
  bool complete = true;
  // AppendFile stands before the &&, so one failed file does not keep the following ones from
  // being written.
  for (const QString& file : m_files)
    complete = AppendFile(file) == 0 && complete;
  const int closed = CloseOutput();
  // A failed close outranks an unreadable file.
  return closed ? closed : complete ? 0 : -4;
}

int CMimeFile::GetHeaderCount() const { return 0; }

int CMimeFile::GetHeader(int, QByteArray& line) const
{
  line.clear();
  return 0;
}

int CMimeFile::ExtractPart(int, const QString& path)
{
  if (path.isEmpty())
    return -1;
  return CopyInputTo(path);
}

int CMimeFile::GetPartCount() const { return 1; }

bool CMimeFile::IsMime() { return true; }

int CMimeFile::Open(const QString& path)
{
  if (m_input.isOpen())
    return -1;
  m_input.setFileName(path);
  return m_input.open(QIODevice::ReadOnly) ? 0 : -2;
}

int CMimeFile::Close()
{
  if (!m_input.isOpen())
    return -1;
  m_input.close();
  return 0;
}

int CMimeFile::Parse() { return 0; }

int CMimeFile::AppendFile(const QString& path)
{
  if (!m_output.isOpen())
    return 1;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return 2;
  const QByteArray bytes = file.readAll();
  return m_output.write(bytes) == bytes.size() ? 0 : 2;
}

int CMimeFile::CopyInputTo(const QString& path)
{
  if (!m_input.isOpen())
    return -1;
  QFile target(path);
  if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return -2;
  // Starts from the beginning wherever the last read ended, so a copy can be repeated.
  m_input.seek(0);
  const QByteArray bytes = m_input.readAll();
  return target.write(bytes) == bytes.size() && target.flush() ? 0 : -2;
}

int CMimeFile::OpenOutput(const QString& path)
{
  if (m_output.isOpen())
    return -2;
  m_output.setFileName(path);
  return m_output.open(QIODevice::WriteOnly | QIODevice::Truncate) ? 0 : -2;
}

int CMimeFile::CloseOutput()
{
  // Flushed before error() is asked, because buffered bytes may fail only on their way out.
  const bool flushed = m_output.flush();
  const bool failed = !flushed || m_output.error() != QFileDevice::NoError;
  m_output.close();
  return failed ? -3 : 0;
}

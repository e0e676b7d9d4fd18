#pragma once
// Root reads any file: a thread gives up that right while this lives (and
// the threads it starts meanwhile have none), as another account has none.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutReadOverride {
public:
  WithoutReadOverride()
  {
    if (::syscall(SYS_capget, &m_header, m_saved) != 0)
      return;
    __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
    reduced[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
    m_reduced = ::syscall(SYS_capset, &m_header, reduced) == 0;
  }
  ~WithoutReadOverride()
  {
    if (m_reduced)
      ::syscall(SYS_capset, &m_header, m_saved);
  }
  WithoutReadOverride(const WithoutReadOverride&) = delete;
  WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

  bool Reduced() const { return m_reduced; }

private:
  __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct m_saved[2]{};
  bool m_reduced = false;
};

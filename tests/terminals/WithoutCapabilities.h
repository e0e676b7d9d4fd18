#pragma once
// Root's rights that a test or child gives up to act as another account.

#include <initializer_list>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// The calling thread gives up these capabilities (CAP_...) while the object
// lives, and the threads it starts meanwhile with it.
class WithoutCapabilities {
public:
  explicit WithoutCapabilities(std::initializer_list<int> capabilities)
  {
    if (::syscall(SYS_capget, &m_header, m_saved) != 0)
      return;
    __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
    for (const int capability : capabilities)
      reduced[capability / 32].effective &= ~(1U << (capability % 32));
    m_reduced = ::syscall(SYS_capset, &m_header, reduced) == 0;
  }
  ~WithoutCapabilities()
  {
    if (m_reduced)
      ::syscall(SYS_capset, &m_header, m_saved);
  }
  WithoutCapabilities(const WithoutCapabilities&) = delete;
  WithoutCapabilities& operator=(const WithoutCapabilities&) = delete;

  bool Reduced() const { return m_reduced; }

private:
  __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct m_saved[2]{};
  bool m_reduced = false;
};

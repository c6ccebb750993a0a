#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace rx5::shell {

// The one-instance rule: a lock named "RX5UtyE_100_InitInstance" in the user's runtime folder,
// held for the life of the process. The lock of a process that died is taken over.
class SingleInstanceLock final {
public:
    explicit SingleInstanceLock(const QString& folder);
    bool acquired() const { return m_acquired; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

QString defaultLockFolder();

}  // namespace rx5::shell

#pragma once

#include <QString>

namespace rx5::shell {

// The one-instance rule: an exclusive lock on the file "RX5UtyE_100_InitInstance" in the user's
// runtime folder, held for the life of the process. The system drops the lock when its owner
// ends, however it ends, so a program that died never keeps the next one out.
class SingleInstanceLock final {
public:
    explicit SingleInstanceLock(const QString& folder);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    bool acquired() const { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
};

QString defaultLockFolder();

}  // namespace rx5::shell

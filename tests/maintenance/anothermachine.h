#pragma once
// Another machine for a restore: an installation of its own, and a data
// folder of its own, so the UIDs the store keeps there are its own too.

#include "store/carduids.h"
#include "tests/support/testenv.h"

#include <QTemporaryDir>

namespace velmora::test {

class AnotherMachine
{
public:
    AnotherMachine() { CardUids::setDirectory(m_data.path() + QStringLiteral("/velmora/uids")); }
    ~AnotherMachine() { CardUids::resetDirectory(); }
    AnotherMachine(const AnotherMachine&) = delete;
    AnotherMachine& operator=(const AnotherMachine&) = delete;
    QString appPath() const { return m_install.appPath(); }
    QString cardsPath() const { return m_install.cardsPath(); }

private:
    QTemporaryDir m_data;
    TempInstall m_install;
};

} // namespace velmora::test

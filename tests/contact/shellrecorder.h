#pragma once
// Catches what ShellEx would open, so nothing is opened during a test.

#include "contact/shellex.h"

#include <QList>

namespace velmora::test {

class ShellRecorder final
{
public:
    explicit ShellRecorder(bool answer = true)
    {
        setShellOpener([this, answer](const ShellRequest& r) {
            requests.append(r);
            return answer;
        });
    }
    ~ShellRecorder() { setShellOpener({}); }

    QStringList urls() const
    {
        QStringList out;
        for (const ShellRequest& r : requests)
            out << r.url.toString();
        return out;
    }

    QList<ShellRequest> requests;
};

} // namespace velmora::test

#pragma once
// Catches what the desktop would be asked to open, so nothing is opened during a test.

#include "contact/desktopopen.h"

#include <QList>

namespace velmora::test {

class DesktopRecorder final
{
public:
    explicit DesktopRecorder(bool answer = true)
    {
        setDesktopOpener([this, answer](const DesktopRequest& r) {
            requests.append(r);
            return answer;
        });
    }
    ~DesktopRecorder() { setDesktopOpener({}); }

    QStringList urls() const
    {
        QStringList out;
        for (const DesktopRequest& r : requests)
            out << r.url.toString();
        return out;
    }

    QList<DesktopRequest> requests;
};

} // namespace velmora::test

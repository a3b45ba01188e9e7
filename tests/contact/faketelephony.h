#pragma once
// A telephony service for tests: records every request and answers with the
// result set for its number (or the default).

#include "platform/telephony.h"

#include <QHash>
#include <QStringList>

namespace velmora::test {

class FakeTelephony final : public Telephony
{
public:
    struct Request
    {
        QString number, appName, calledParty, comment;
    };

    FakeTelephony() { setTelephony(this); }
    ~FakeTelephony() override { setTelephony(nullptr); }

    int makeCall(const QString& number, const QString& appName, const QString& calledParty,
        const QString& comment) override
    {
        requests.append({ number, appName, calledParty, comment });
        return results.value(number, defaultResult);
    }

    QStringList numbers() const
    {
        QStringList out;
        for (const Request& r : requests)
            out << r.number;
        return out;
    }

    QHash<QString, int> results;
    int defaultResult = 0;
    QList<Request> requests;
};

} // namespace velmora::test

#pragma once
// A copier that records what the installer asks it to copy and answers as told.

#include "setup/installer.h"

#include <QList>

namespace velmora::test {

class FakeCopier final : public FileCopier
{
public:
    struct Call
    {
        QStringList sources;
        QString destination;
    };
    Outcome copy(const QStringList& sources, const QString& destination) override
    {
        calls.append({ sources, destination });
        Outcome out;
        out.status = status;
        if (status == Outcome::Status::Failed) {
            out.failedPath = sources.value(0);
            out.error = QStringLiteral("拒绝访问。");
            return out;
        }
        // A cancel comes after the first source.
        for (const QString& s : status == Outcome::Status::Cancelled ? sources.mid(0, 1) : sources)
            out.written.append(destination + u'/' + s.section(u'/', -1));
        return out;
    }
    QList<Call> calls;
    Outcome::Status status = Outcome::Status::Done;
};

} // namespace velmora::test

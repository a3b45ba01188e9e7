#include "platform/inputbackend.h"

#include "platform/inputbackendfcitx.h"
#include "platform/inputbackendibus.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QtEndian>

namespace velmora {

quint32 inputEngineHandle(const InputEngine& engine)
{
    // A fixed hash: qHash is seeded per run and would not survive a restart.
    const QByteArray digest = QCryptographicHash::hash(engine.name.toUtf8(), QCryptographicHash::Sha1);
    quint32 h = qFromBigEndian<quint32>(digest.constData()) & 0x7FFFFFFFu;
    if (h == 0)
        h = 1;
    if (!engine.description.isEmpty())
        h |= 0x80000000u;
    return h;
}

bool runInputTool(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(3000))
        return false;
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

std::unique_ptr<InputBackend> detectInputBackend(const ToolRunner& run)
{
    const QByteArray hint = qgetenv("QT_IM_MODULE") + qgetenv("XMODIFIERS") + qgetenv("GTK_IM_MODULE");
    std::unique_ptr<InputBackend> ibus = std::make_unique<IBusBackend>(run);
    std::unique_ptr<InputBackend> fcitx = std::make_unique<Fcitx5Backend>(run);
    if (hint.toLower().contains("fcitx"))
        std::swap(ibus, fcitx);
    for (std::unique_ptr<InputBackend>* b : {&ibus, &fcitx})
        if (!(*b)->engines().isEmpty())
            return std::move(*b);
    return nullptr;
}

} // namespace velmora

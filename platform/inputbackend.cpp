/*
 * Identifies engines by a number, runs command-line tools, picks the framework that answers, and
 * moves a framework's slow calls to a worker thread. Work for the thread goes through post() as
 * closures run in order, and query results come back as a queued call on the wrapper's own thread.
 * The framework object is created by the first queryEngines(), so a switch that runs before it has
 * no effect.
 */
#include "platform/inputbackend.h"

#include "platform/inputbackendfcitx.h"
#include "platform/inputbackendibus.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QSemaphore>
#include <QStandardPaths>
#include <QtEndian>

namespace velmora {

quint32 inputEngineHandle(const InputEngine& engine)
{
    // A fixed hash: qHash is seeded per run and would not survive a restart.
    const QByteArray digest = QCryptographicHash::hash(engine.name.toUtf8(), QCryptographicHash::Sha1);
    // The first four digest bytes with the top bit cleared: bytes FF 00 00 01 give 0x7F000001,
    // which a description then turns into 0xFF000001.
    quint32 h = qFromBigEndian<quint32>(digest.constData()) & 0x7FFFFFFFu;
    if (h == 0)
        h = 1;
    if (!engine.description.isEmpty())
        h |= 0x80000000u;
    return h;
}

bool runInputTool(const QString& program, const QStringList& arguments, QString* output)
{
    // A tool that is not installed is not worth a fork of the whole program.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    QProcess p;
    p.start(path, arguments);
    if (!p.waitForStarted(2000))
        return false;
    // The process is killed and then waited for, so that the QProcess is not destroyed while its
    // program still runs.
    if (!p.waitForFinished(2000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(p.readAllStandardOutput());
    // The output has been filled in by now even if the tool failed, so callers must go by the
    // result.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

std::unique_ptr<InputBackend> detectInputBackend(const ToolRunner& run)
{
    // Joined because "fcitx" in one of the three is enough, as in XMODIFIERS=@im=fcitx.
    const QByteArray hint = qgetenv("QT_IM_MODULE") + qgetenv("XMODIFIERS") + qgetenv("GTK_IM_MODULE");
    std::unique_ptr<InputBackend> ibus = std::make_unique<IBusBackend>(run);
    std::unique_ptr<InputBackend> fcitx = std::make_unique<Fcitx5Backend>(run);
    if (hint.toLower().contains("fcitx"))
        std::swap(ibus, fcitx);
    // Pointers, since a unique_ptr cannot be copied into the list. After a swap the variable
    // `ibus` holds the Fcitx backend, which is how the order changes.
    for (std::unique_ptr<InputBackend>* b : { &ibus, &fcitx })
        if (!(*b)->engines().isEmpty())
            return std::move(*b);
    return nullptr;
}

BackgroundInputBackend::BackgroundInputBackend(Factory make)
    : m_make(std::move(make))
{
    m_thread.setObjectName(QStringLiteral("input methods"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

BackgroundInputBackend::~BackgroundInputBackend()
{
    // Every tool call has its own time limit, so the thread ends soon.
    m_thread.quit();
    // Closures use this object's members and the worker, so the thread must have ended before
    // either goes away.
    m_thread.wait();
    delete m_worker;
}

void BackgroundInputBackend::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_worker, std::move(work), Qt::QueuedConnection);
}

void BackgroundInputBackend::queryEngines(std::function<void()> answered)
{
    post([this, answered = std::move(answered)] {
        // If the factory gave nullptr, the next query tries it again.
        if (!m_framework && m_make)
            m_framework = m_make();
        const QList<InputEngine> found = m_framework ? m_framework->engines() : QList<InputEngine>();
        // Back on the caller's thread; dropped when this object is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, found, answered] {
                // Written on the thread this object lives on, so engines() called there needs no
                // lock.
                m_engines = found;
                if (answered)
                    answered();
            },
            Qt::QueuedConnection);
    });
}

QList<InputEngine> BackgroundInputBackend::engines()
{
    return m_engines;
}

bool BackgroundInputBackend::activate(const QString& name)
{
    if (name.isEmpty())
        return false;
    // With switch 1 running and 2 and 3 queued, 2 finds the newest number is 3 and does nothing;
    // then 3 runs.
    const quint64 mine = ++m_newestSwitch;
    post([this, name, mine] {
        if (m_framework && mine == m_newestSwitch.load())
            m_framework->activate(name);
    });
    return true;
}

bool BackgroundInputBackend::waitForIdle(int ms)
{
    // Shared, because after a timeout the closure still releases the semaphore later, when this
    // call has returned.
    auto done = std::make_shared<QSemaphore>();
    // Queued last, so its release means the earlier closures have finished. A query's answer may
    // still wait in the event queue of the object's own thread.
    post([done] { done->release(); });
    return done->tryAcquire(1, ms);
}

} // namespace velmora

#pragma once
// Keyboard layouts and input methods of the desktop's input framework, reached
// through its command-line tools with argument lists. Each engine has a
// stable 32-bit handle, so a stored choice survives restarts.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace velmora {

struct InputEngine
{
    QString name; // the framework's own name, e.g. "pinyin", "xkb:us::eng"
    QString description; // empty for a plain keyboard layout
    bool operator==(const InputEngine&) const = default;
};

// A hash of the engine's name; the top bit set for an input method (one with
// a description), clear for a plain layout. Never 0.
quint32 inputEngineHandle(const InputEngine& engine);

class InputBackend
{
public:
    virtual ~InputBackend() = default;
    // The layouts and input methods the user has set up, in the framework's
    // order; empty when the framework is not running.
    virtual QList<InputEngine> engines() = 0;
    // Makes the engine the active one; false when that failed.
    virtual bool activate(const QString& name) = 0;
};

// Runs a tool and gives its standard output; false when it could not be
// started, failed or did not finish within two seconds. Replaceable so tests
// see the calls.
using ToolRunner = std::function<bool(const QString& program, const QStringList& arguments, QString* output)>;
bool runInputTool(const QString& program, const QStringList& arguments, QString* output);

// The framework that is running (Fcitx 5 first when the environment asks for
// it, else IBus first); nullptr when neither reports an engine.
std::unique_ptr<InputBackend> detectInputBackend(const ToolRunner& run = runInputTool);

// A framework asked on a thread of its own, so that a stalled daemon never
// holds up the window: the tools run there, one call after the other. Only the
// newest switch counts, so switches queued behind a slow one are dropped.
class BackgroundInputBackend final : public QObject, public InputBackend
{
    Q_OBJECT
public:
    // `make` runs on the worker thread and gives the framework (or nullptr).
    using Factory = std::function<std::unique_ptr<InputBackend>()>;
    explicit BackgroundInputBackend(Factory make);
    ~BackgroundInputBackend() override;

    // Looks for the framework and asks for its engines; `answered` runs on the
    // caller's thread once they are known.
    void queryEngines(std::function<void()> answered);
    // What the query found; empty before it answered.
    QList<InputEngine> engines() override;
    // Queues the switch; true when it was queued.
    bool activate(const QString& name) override;
    // Waits at most `ms` milliseconds for the queued work; true when it is done.
    bool waitForIdle(int ms);

private:
    void post(std::function<void()> work);

    Factory m_make;
    QThread m_thread;
    QObject* m_worker = nullptr; // lives on m_thread
    std::unique_ptr<InputBackend> m_framework; // used on m_thread only
    QList<InputEngine> m_engines;
    std::atomic<quint64> m_newestSwitch { 0 };
};

} // namespace velmora

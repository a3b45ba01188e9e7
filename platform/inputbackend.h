#pragma once
// Keyboard layouts and input methods of the desktop's input framework, reached
// through its command-line tools with argument lists. Each engine has a
// stable 32-bit handle, so a stored choice survives restarts.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace velmora {

struct InputEngine
{
    QString name;        // the framework's own name, e.g. "pinyin", "xkb:us::eng"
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
// started, failed or did not finish. Replaceable so tests see the calls.
using ToolRunner = std::function<bool(const QString& program, const QStringList& arguments, QString* output)>;
bool runInputTool(const QString& program, const QStringList& arguments, QString* output);

// The framework that is running (Fcitx 5 first when the environment asks for
// it, else IBus first); nullptr when neither reports an engine.
std::unique_ptr<InputBackend> detectInputBackend(const ToolRunner& run = runInputTool);

} // namespace velmora

#pragma once
// IBus through the "ibus" tool: "ibus list-engine" for the engines and their
// names, "ibus read-config" for the ones the user set up, "ibus engine NAME"
// to switch, checked with "ibus engine" when the switch reports a failure.

#include "platform/inputbackend.h"

namespace velmora {

class IBusBackend final : public InputBackend
{
public:
    explicit IBusBackend(ToolRunner run = runInputTool);

    QList<InputEngine> engines() override;
    bool activate(const QString& name) override;

    // "  name - long name" lines of "ibus list-engine"; xkb layouts are plain.
    static QList<InputEngine> parseEngineList(const QString& output);
    // The engines listed under a Chinese language heading.
    static QStringList chineseEngines(const QString& output);
    // The names of the "preload-engines" line of "ibus read-config".
    static QStringList parsePreloadEngines(const QString& output);

private:
    ToolRunner m_run;
};

} // namespace velmora

#pragma once
// Fcitx 5 through "fcitx5-remote": its bare call tells whether it runs, "-s NAME"
// switches. Its tool lists nothing, so the engines come from the user's
// profile (the current group's items) and their names from the input-method
// descriptions Fcitx installs.

#include "platform/inputbackend.h"

namespace velmora {

class Fcitx5Backend final : public InputBackend
{
public:
    // profile: the Fcitx 5 profile file; empty = the user's own.
    explicit Fcitx5Backend(ToolRunner run = runInputTool, QString profile = {});

    QList<InputEngine> engines() override;
    bool activate(const QString& name) override;

    // The item names of the first group of the profile's group order.
    static QStringList parseProfile(const QString& text);
    // The name shown for an input method: its description's Chinese name,
    // else its plain name, else the engine name itself.
    static QString describe(const QString& name);

private:
    ToolRunner m_run;
    QString m_profile;
};

} // namespace velmora

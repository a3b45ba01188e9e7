#pragma once
// An input framework for tests: reports the engines it was given and records
// every switch.

#include "platform/inputbackend.h"

namespace velmora::test {

class FakeInputBackend final : public InputBackend
{
public:
    explicit FakeInputBackend(QList<InputEngine> engines, QStringList* activations)
        : m_engines(std::move(engines))
        , m_activations(activations)
    {
    }

    QList<InputEngine> engines() override { return m_engines; }
    bool activate(const QString& name) override
    {
        m_activations->append(name);
        return true;
    }

private:
    QList<InputEngine> m_engines;
    QStringList* m_activations;
};

// A plain layout and two input methods, the layout in the middle.
inline QList<InputEngine> threeEngines()
{
    return { { QStringLiteral("pinyin"), QStringLiteral("拼音") },
        { QStringLiteral("keyboard-us"), QString() },
        { QStringLiteral("wubi"), QStringLiteral("五笔字型") } };
}

} // namespace velmora::test

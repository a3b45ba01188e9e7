/*
 * Keeps the list of keyboard layouts and switches between the chosen one and the plain one.
 * enumerateInputMethods fills the list and finds the plain layout; until it has succeeded,
 * switching on or off does nothing. The choice is kept in the settings as a number.
 */
#include "editor/inputmethods.h"

#include "platform/inputbackend.h"
#include "prefs/settingkeys.h"
#include "prefs/settings.h"

namespace velmora {

void InputMethods::readInputMethodSetting(const Settings& settings)
{
    bool ok = false;
    const qint32 stored = prefs::read(settings, prefs::ChineseInputLayout).toInt(&ok);
    // A missing or non-numeric setting falls back to m_plain as it stands now; a later enumeration
    // does not update m_chosen.
    m_chosen = ok ? quint32(stored) : m_plain;
}

bool InputMethods::enumerateInputMethods()
{
    m_layouts.clear();
    m_known = false;
    const QList<InputEngine> engines = m_backend ? m_backend->engines() : QList<InputEngine>();
    if (engines.isEmpty())
        return false;
    m_known = true;
    for (const InputEngine& e : engines.mid(0, MaxLayouts)) {
        const KeyboardLayout layout { inputEngineHandle(e), e.name, e.description };
        m_layouts.append(layout);
        // An empty description marks the plain layout. If several have none, the last wins; if
        // none does, m_plain keeps its earlier value.
        if (layout.description.isEmpty())
            m_plain = layout.handle;
    }
    return true;
}

void InputMethods::selectInputMethod(int i, Settings& settings)
{
    // Choices count from 1, so 0 and numbers past the list change nothing.
    if (i < 1 || i > m_layouts.size())
        return;
    m_chosen = m_layouts[i - 1].handle;
    prefs::write(settings, prefs::ChineseInputLayout, settingText(m_chosen));
}

void InputMethods::inputMethodOn()
{
    if (m_known)
        activate(m_chosen);
}

void InputMethods::inputMethodOff()
{
    if (m_known)
        activate(m_plain);
}

void InputMethods::activate(quint32 handle)
{
    // A handle that names no installed layout leaves the keyboard as it is.
    for (const KeyboardLayout& l : m_layouts) {
        if (l.handle == handle) {
            if (m_backend)
                m_backend->activate(l.engine);
            return;
        }
    }
}

QString InputMethods::caption(const KeyboardLayout& layout)
{
    return layout.description.isEmpty() ? QStringLiteral("英语（美国）") : layout.description;
}

QString InputMethods::settingText(quint32 handle)
{
    // Written as signed to match the toInt on reading: 0xFFFFFFFF is stored as "-1" and comes back
    // unchanged.
    return QString::number(qint32(handle));
}

} // namespace velmora

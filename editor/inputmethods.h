#pragma once
// The Chinese input method that follows the focus: the layouts the desktop
// reports, the one the user chose ("ImeSet") and the plain layout it returns
// to. No widget here; the switcher wires it to the boxes and the menu.

#include <QList>
#include <QString>

namespace velmora {

class InputBackend;
class Settings;

struct KeyboardLayout
{
    quint32 handle;
    QString engine;
    QString description; // empty for a plain keyboard layout
};

class InputMethods final
{
public:
    // Only the first ones the desktop reports are taken.
    static constexpr int MaxLayouts = 16;

    // The framework to ask; not owned, nullptr for none.
    void setBackend(InputBackend* backend) { m_backend = backend; }
    InputBackend* backend() const { return m_backend; }

    // The chosen input method becomes the stored "ImeSet", else the plain layout.
    void readInputMethodSetting(const Settings& settings);
    // Asks for the layouts and the plain one among them; false when nothing was reported.
    bool enumerateInputMethods();
    // Element i (from 1) of the menu chosen: stored and used from the next focus change.
    void selectInputMethod(int i, Settings& settings);

    void inputMethodOn();
    void inputMethodOff();

    const QList<KeyboardLayout>& layoutList() const { return m_layouts; }
    quint32 chosenInputMethod() const { return m_chosen; }
    quint32 plainLayout() const { return m_plain; }
    bool layoutsKnown() const { return m_known; }

    // A menu element's caption: the description, or "英语（美国）" for a plain layout.
    static QString caption(const KeyboardLayout& layout);
    // A handle as "ImeSet" holds it: signed decimal.
    static QString settingText(quint32 handle);

private:
    void activate(quint32 handle);

    InputBackend* m_backend = nullptr;
    QList<KeyboardLayout> m_layouts;
    quint32 m_chosen = 0;
    quint32 m_plain = 0;
    bool m_known = false;
};

} // namespace velmora

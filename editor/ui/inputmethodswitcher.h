#pragma once
// Switches the Chinese input method as the focus moves between the editor's
// boxes, and keeps the menu "选择输入中文时的输入法" of the main window. One
// switcher serves the program. Only a focus change from one editor box to
// another switches: menus, pop-ups and other windows never do. The desktop's
// framework is asked on a worker thread after the window is up, so neither its
// start-up query nor a switch ever waits for a stalled daemon.

#include "editor/editorfields.h"
#include "editor/inputmethods.h"
#include "platform/inputbackend.h"
#include "prefs/settings.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace velmora {

class InputMethodSwitcher final : public QObject
{
    Q_OBJECT
public:
    static InputMethodSwitcher& instance();

    // A framework that answers at once, asked in place (tests give fakes).
    void setBackend(std::unique_ptr<InputBackend> backend);
    // How the framework is found when none was given: on the worker thread.
    void setBackendFactory(BackgroundInputBackend::Factory make);

    // The start-up step: read the stored choice, ask for the layouts (fills
    // the menu after its heading), read the choice again. With a given
    // framework it happens at once; else the worker asks the desktop and the
    // rest follows when it answered (layoutsAnswered()).
    void setUp(QMenu* allInput, const Settings& settings);
    void enumerateInputMethods();
    void readInputMethodSetting();
    // A click on layout i (from 1) of the menu.
    void selectInputMethod(int i);

    void inputMethodOn() { m_state.inputMethodOn(); }
    void inputMethodOff() { m_state.inputMethodOff(); }
    // Waits at most `ms` milliseconds for switches still under way (the
    // program's end); true when none is left.
    bool finishSwitching(int ms);

    const InputMethods& state() const { return m_state; }
    // The menu's elements: element 0 the heading, then one per layout.
    QList<QAction*> menuElements() const;

    // Makes `box` an editor box that treats the input method as its group says.
    static void attach(QWidget* box, InputGroup group);

    // Forgets layouts, menu, backend and settings (tests).
    void reset();

signals:
    // The desktop answered the start-up query and the menu is filled.
    void layoutsAnswered();

private:
    InputMethodSwitcher();
    void fillMenu();
    void focusMoved(QWidget* from, QWidget* to);
    void finishSetUp();

    InputMethods m_state;
    std::unique_ptr<InputBackend> m_backend;
    BackgroundInputBackend* m_background = nullptr; // m_backend when asked on the worker
    bool m_backendGiven = false;
    BackgroundInputBackend::Factory m_factory;
    Settings m_settings;
    QPointer<QMenu> m_menu;
    QList<QPointer<QAction>> m_elements;
};

} // namespace velmora

#pragma once
// Switches the Chinese input method with the focus of the editor's boxes and
// keeps the menu "选择输入中文时的输入法" (MnuAllInput). One switcher serves
// the program; boxes can be attached before the start-up has asked the
// desktop for its layouts.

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

    // The framework to use; set before setUp() (tests set a fake). Without
    // one, setUp() looks for the running framework.
    void setBackend(std::unique_ptr<InputBackend> backend);

    // The start-up step: ReadInputMethodSetting, EnumerateInputMethods (fills
    // the menu after its heading), ReadInputMethodSetting again.
    void setUp(QMenu* allInput, const Settings& settings);
    // The start-up step without a menu of its own (the heading, MnuInput0,
    // and the elements are added to `allInput` when one is given).
    void enumerateInputMethods();
    void readInputMethodSetting();
    // Click on element i (from 1) of MnuInput.
    void selectInputMethod(int i);

    void inputMethodOn() { m_state.inputMethodOn(); }
    void inputMethodOff() { m_state.inputMethodOff(); }

    const InputMethods& state() const { return m_state; }
    // MnuInput: element 0 the heading, then one per layout.
    QList<QAction*> menuElements() const;

    // On at focus-in, off at focus-out.
    static void attachChinese(QWidget* box);
    // On at focus-in only: the input method stays after the box is left.
    static void attachChineseOnEntry(QWidget* box);
    // Attaches the editor's boxes of both groups, found by name below `editor`.
    static void attachEditorBoxes(QWidget* editor);
    // The names of the two groups.
    static const QStringList& chineseBoxes();
    static const QStringList& chineseOnEntryBoxes();

    // Forgets layouts, menu, backend and settings (tests).
    void reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InputMethodSwitcher() = default;
    void fillMenu();

    InputMethods m_state;
    std::unique_ptr<InputBackend> m_backend;
    bool m_backendGiven = false;
    Settings m_settings;
    QPointer<QMenu> m_menu;
    QList<QPointer<QAction>> m_elements;
};

} // namespace velmora

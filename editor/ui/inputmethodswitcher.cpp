/*
 * Turns the input method on or off as the focus moves between marked boxes, and fills the menu for
 * choosing it. attach() marks a box with its group, and focusMoved() compares the groups of the
 * two boxes at each focus change. setUp() finds the layouts, in place with a given backend or
 * later through a background one, and both ways end in finishSetUp(). m_state does the switching
 * through a plain pointer to the backend owned here.
 */
#include "editor/ui/inputmethodswitcher.h"

#include "platform/inputbackend.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace velmora {

namespace {

// Which group an editor box belongs to, as a property of the box.
const char* const groupProperty = "velmoraInputGroup";

// No value means that the widget is null or was never passed to attach(), which differs from a box
// of group Plain.
std::optional<InputGroup> groupOf(const QWidget* w)
{
    if (!w)
        return std::nullopt;
    const QVariant v = w->property(groupProperty);
    if (!v.isValid())
        return std::nullopt;
    return InputGroup(v.toInt());
}

} // namespace

InputMethodSwitcher::InputMethodSwitcher()
{
    m_factory = [] { return detectInputBackend(); };
    // The connection is made once, so the first call of instance() or attach() must come after the
    // QApplication exists.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, &InputMethodSwitcher::focusMoved);
}

InputMethodSwitcher& InputMethodSwitcher::instance()
{
    // Never deleted, so no destructor runs during the program's static clean-up.
    static InputMethodSwitcher* s = new InputMethodSwitcher;
    return *s;
}

void InputMethodSwitcher::setBackend(std::unique_ptr<InputBackend> backend)
{
    m_backend = std::move(backend);
    m_background = nullptr;
    m_backendGiven = true;
    // m_state must be pointed to the new backend whenever m_backend is replaced.
    m_state.setBackend(m_backend.get());
}

// Takes effect at the next setUp(), and there only if no backend was given.
void InputMethodSwitcher::setBackendFactory(BackgroundInputBackend::Factory make)
{
    m_factory = std::move(make);
}

void InputMethodSwitcher::setUp(QMenu* allInput, const Settings& settings)
{
    m_settings = settings;
    m_menu = allInput;
    readInputMethodSetting();
    if (m_backendGiven) {
        finishSetUp();
        return;
    }
    auto background = std::make_unique<BackgroundInputBackend>(m_factory);
    m_background = background.get();
    m_backend = std::move(background);
    m_state.setBackend(m_backend.get());
    // The heading stands alone until the desktop answers. The question waits
    // for the event loop, so the window is up before any tool runs.
    fillMenu();
    QTimer::singleShot(0, this, [this, asked = m_background] {
        // If reset(), setBackend() or another setUp() changed m_background before the timer fired,
        // the old pointer is compared but not used.
        if (asked == m_background)
            asked->queryEngines([this] { finishSetUp(); });
    });
}

void InputMethodSwitcher::finishSetUp()
{
    enumerateInputMethods();
    readInputMethodSetting();
    // With a given backend this is emitted inside setUp(), so a listener must be connected before
    // that call.
    emit layoutsAnswered();
}

void InputMethodSwitcher::readInputMethodSetting()
{
    m_state.readInputMethodSetting(m_settings);
}

void InputMethodSwitcher::enumerateInputMethods()
{
    m_state.enumerateInputMethods();
    fillMenu();
}

bool InputMethodSwitcher::finishSwitching(int ms)
{
    return !m_background || m_background->waitForIdle(ms);
}

void InputMethodSwitcher::fillMenu()
{
    // Deleting an action also takes it out of the menu. The pointers are QPointers because the
    // menu owns the actions and may have deleted them already.
    for (const QPointer<QAction>& a : std::as_const(m_elements))
        delete a.data();
    m_elements.clear();
    if (!m_menu)
        return;
    auto* heading = new QAction(QStringLiteral("当前计算机内的所有输入法"), m_menu);
    heading->setObjectName(QStringLiteral("MnuInput0"));
    heading->setEnabled(false);
    m_menu->addAction(heading);
    m_elements << heading;
    const QList<KeyboardLayout>& layouts = m_state.layoutList();
    for (int i = 0; i < layouts.size(); ++i) {
        auto* a = new QAction(InputMethods::caption(layouts[i]), m_menu);
        a->setObjectName(QStringLiteral("MnuInput%1").arg(i + 1));
        a->setCheckable(true);
        a->setChecked(layouts[i].handle == m_state.chosenInputMethod());
        // Layout i is menu element i + 1, after the heading.
        connect(a, &QAction::triggered, this, [this, i] { selectInputMethod(i + 1); });
        m_menu->addAction(a);
        m_elements << a;
    }
}

void InputMethodSwitcher::selectInputMethod(int i)
{
    if (i < 1 || i > m_state.layoutList().size())
        return;
    // Makes the checkable actions exclusive. It also checks the chosen one again, since a click on
    // an already checked action has just unchecked it.
    for (int k = 0; k < m_elements.size(); ++k)
        if (m_elements[k])
            m_elements[k]->setChecked(k == i);
    m_state.selectInputMethod(i, m_settings);
}

QList<QAction*> InputMethodSwitcher::menuElements() const
{
    QList<QAction*> out;
    for (const QPointer<QAction>& a : m_elements)
        if (a)
            out << a.data();
    return out;
}

void InputMethodSwitcher::attach(QWidget* box, InputGroup group)
{
    if (box)
        box->setProperty(groupProperty, int(group));
    instance(); // follows the focus from now on
}

void InputMethodSwitcher::focusMoved(QWidget* from, QWidget* to)
{
    // Both ends must be editor boxes: a menu, a pop-up, a dialog or another
    // window taking the focus switches nothing, and neither does its return.
    const std::optional<InputGroup> left = groupOf(from);
    const std::optional<InputGroup> entered = groupOf(to);
    if (!left || !entered)
        return;
    // Entering a box of any group but Plain turns the input method on. Entering a Plain box turns
    // it off only from a Chinese box; from any other group it stays as it is.
    if (*entered != InputGroup::Plain)
        inputMethodOn();
    else if (*left == InputGroup::Chinese)
        inputMethodOff();
}

void InputMethodSwitcher::reset()
{
    for (const QPointer<QAction>& a : std::as_const(m_elements))
        delete a.data();
    m_elements.clear();
    m_menu = nullptr;
    // The state is replaced before the backend is destroyed, so it holds no pointer to a deleted
    // object.
    m_state = InputMethods();
    m_backend.reset();
    m_background = nullptr;
    m_backendGiven = false;
    m_factory = [] { return detectInputBackend(); };
    m_settings = Settings();
}

} // namespace velmora

#include "editor/ui/inputmethodswitcher.h"

#include "platform/inputbackend.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace velmora {

namespace {

// Which group a box belongs to, as a property of the box.
const char* const groupProperty = "velmoraInputMethod";
enum Group { OnAndOff = 1, OnOnly = 2 };

void attach(QWidget* box, Group group)
{
    if (!box)
        return;
    const bool known = box->property(groupProperty).isValid();
    box->setProperty(groupProperty, int(group));
    if (!known)
        box->installEventFilter(&InputMethodSwitcher::instance());
}

} // namespace

InputMethodSwitcher& InputMethodSwitcher::instance()
{
    static InputMethodSwitcher* s = new InputMethodSwitcher;
    return *s;
}

void InputMethodSwitcher::setBackend(std::unique_ptr<InputBackend> backend)
{
    m_backend = std::move(backend);
    m_backendGiven = true;
    m_state.setBackend(m_backend.get());
}

void InputMethodSwitcher::setUp(QMenu* allInput, const Settings& settings)
{
    m_settings = settings;
    m_menu = allInput;
    if (!m_backendGiven)
        setBackend(detectInputBackend());
    readInputMethodSetting();
    enumerateInputMethods();
    readInputMethodSetting();
}

void InputMethodSwitcher::readInputMethodSetting() { m_state.readInputMethodSetting(m_settings); }

void InputMethodSwitcher::enumerateInputMethods()
{
    m_state.enumerateInputMethods();
    fillMenu();
}

void InputMethodSwitcher::fillMenu()
{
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
        connect(a, &QAction::triggered, this, [this, i] { selectInputMethod(i + 1); });
        m_menu->addAction(a);
        m_elements << a;
    }
}

void InputMethodSwitcher::selectInputMethod(int i)
{
    if (i < 1 || i > m_state.layoutList().size())
        return;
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

void InputMethodSwitcher::attachChinese(QWidget* box) { attach(box, OnAndOff); }

void InputMethodSwitcher::attachChineseOnEntry(QWidget* box) { attach(box, OnOnly); }

const QStringList& InputMethodSwitcher::chineseBoxes()
{
    static const QStringList names{
        QStringLiteral("TxtName"),        QStringLiteral("TxtName1"),      QStringLiteral("TxtWebName"),
        QStringLiteral("CobNation"),      QStringLiteral("TxtLove"),       QStringLiteral("TxtSpeciality"),
        QStringLiteral("TxtAddress"),     QStringLiteral("TxtLetter"),     QStringLiteral("TxtLetter1"),
        QStringLiteral("TxtPath"),        QStringLiteral("TxtComAddress"), QStringLiteral("TxtComAddress1"),
        QStringLiteral("TxtComLetter"),   QStringLiteral("TxtComPath"),    QStringLiteral("TxtCom1"),
        QStringLiteral("TxtComPart1"),    QStringLiteral("TxtPosition1"),  QStringLiteral("TxtNote"),
    };
    return names;
}

const QStringList& InputMethodSwitcher::chineseOnEntryBoxes()
{
    static const QStringList names{
        QStringLiteral("TxtCom"),      QStringLiteral("TxtComPart"), QStringLiteral("TxtPosition"),
        QStringLiteral("TxtZhiCheng"), QStringLiteral("TxtComBoss"), QStringLiteral("TxtComKaiHu"),
    };
    return names;
}

void InputMethodSwitcher::attachEditorBoxes(QWidget* editor)
{
    if (!editor)
        return;
    for (const QString& n : chineseBoxes())
        attachChinese(editor->findChild<QWidget*>(n));
    for (const QString& n : chineseOnEntryBoxes())
        attachChineseOnEntry(editor->findChild<QWidget*>(n));
}

bool InputMethodSwitcher::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        const int group = watched->property(groupProperty).toInt();
        if (type == QEvent::FocusIn && group != 0)
            inputMethodOn();
        else if (type == QEvent::FocusOut && group == OnAndOff)
            inputMethodOff();
    }
    return QObject::eventFilter(watched, event);
}

void InputMethodSwitcher::reset()
{
    for (const QPointer<QAction>& a : std::as_const(m_elements))
        delete a.data();
    m_elements.clear();
    m_menu = nullptr;
    m_state = InputMethods();
    m_backend.reset();
    m_backendGiven = false;
    m_settings = Settings();
}

} // namespace velmora

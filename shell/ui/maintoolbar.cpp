// The toolbar of the main window: 17 buttons in groups, each button's
// description in status panel 2 while the mouse is over it.

#include "shell/ui/mainwindow.h"

#include "controls/ui/toolbarhost.h"
#include "controls/ui/toolbarkeys.h"
#include "shell/ui/shellicons.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <QEnterEvent>
#include <QMouseEvent>

#include <array>
#include <functional>

namespace velmora {

namespace {

// What a button without a menu entry does when clicked.
enum class OwnAction { None, ContactMenu, Minimize };

struct ToolButton
{
    const char* icon; // empty: a separator
    const char16_t* caption; // the short text under nothing; used as the accessible name
    const char16_t* description;
    // A member pointer rather than an action, so the table can be constant: toolbarClick resolves
    // it against the window's own m_commands at the click.
    QAction* MainCommands::*command; // the menu entry the button triggers, if any
    OwnAction own = OwnAction::None;
};

// The order is the numbering: the entry at position i is button i + 1, separators included. "find"
// at position 8 is button 9, so an entry put in before it renumbers it and every later one.
constexpr std::array<ToolButton, 17> Buttons { {
    { "new", u"新建", u"添加一个新名片", &MainCommands::newCard },
    { "edit", u"编辑", u"编辑所选择的名片", &MainCommands::editCard },
    { "delete", u"删除", u"删除所选择的名片", &MainCommands::deleteCard },
    { "", u"", u"", nullptr },
    { "all", u"全部", u"调入所有名片到左边的列表中", nullptr },
    { "", u"", u"", nullptr },
    { "groups", u"分组", u"对组进行添加删除操作", nullptr },
    { "", u"", u"", nullptr },
    { "find", u"查询", u"查询指定条件的名片", &MainCommands::findCards },
    { "zip", u"邮编", u"查询指定区域的区号邮编", &MainCommands::zipCodes },
    { "birthday", u"生日", u"查询今天都有谁过生日", &MainCommands::birthdays },
    { "contact", u"联络", u"给此人打电话、发MAIL...", nullptr, OwnAction::ContactMenu },
    { "", u"", u"", nullptr },
    { "password", u"口令", u"设置安全口令，以防它人查看", &MainCommands::setPassword },
    { "minimize", u"最小化", u"最小化窗体到任务条", nullptr, OwnAction::Minimize },
    { "", u"", u"", nullptr },
    { "help", u"帮助", u"帮助", &MainCommands::manual },
} };

// Passes the mouse's place across the toolbar, over its buttons too, to the
// description rule.
class ToolbarHover final : public QObject
{
public:
    // The toolbar is the parent and deletes this filter, so the caller keeps no pointer to it.
    ToolbarHover(QToolBar* toolbar, std::function<void(int)> moved)
        : QObject(toolbar)
        , m_toolbar(toolbar)
        , m_moved(std::move(moved))
    {
        toolbar->installEventFilter(this);
        // Only children that exist now are watched, so the filter has to be made after the
        // buttons. Without tracking, a widget reports moves only while a mouse button is held.
        for (QWidget* w : toolbar->findChildren<QWidget*>()) {
            w->setMouseTracking(true);
            w->installEventFilter(this);
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Enter counts as well as a move, so a mouse that comes to rest on a button at once still
        // reports its place.
        if (event->type() != QEvent::MouseMove && event->type() != QEvent::Enter)
            return false;
        const QPointF local = event->type() == QEvent::Enter ? static_cast<QEnterEvent*>(event)->position()
                                                             : static_cast<QMouseEvent*>(event)->position();
        // The event's position is relative to the watched widget: 5 inside a button that starts at
        // 60 becomes 65 across the toolbar.
        m_moved(static_cast<QWidget*>(watched)->mapTo(m_toolbar, local.toPoint()).x());
        // The event goes on to the widget, which still needs it for its own hover and click
        // handling.
        return false;
    }

private:
    QToolBar* m_toolbar;
    std::function<void(int)> m_moved;
};

} // namespace

QString MainWindow::toolbarDescription(int index)
{
    if (index < 1 || index > int(Buttons.size()))
        return {};
    return QString::fromUtf16(Buttons[size_t(index - 1)].description);
}

QAction* MainWindow::toolbarButton(int index) const
{
    // The list is empty until createToolbar has run, so every index gives null before that.
    return index >= 1 && index <= m_toolButtons.size() ? m_toolButtons.at(index - 1) : nullptr;
}

void MainWindow::createToolbar()
{
    m_toolbarHost = new ToolbarHost(m_client);
    m_toolbarFrame = new QFrame(m_toolbarHost);
    m_toolbarFrame->setFrameShape(QFrame::NoFrame);
    m_toolbar = new QToolBar(m_toolbarFrame);
    m_toolbar->setIconSize(QSize(24, 24));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // The filter's child search does not include the toolbar itself, so its tracking is set here.
    m_toolbar->setMouseTracking(true);

    for (int i = 0; i < int(Buttons.size()); ++i) {
        const ToolButton& b = Buttons[size_t(i)];
        QAction* a = nullptr;
        if (!*b.icon) {
            a = m_toolbar->addSeparator();
        } else {
            a = m_toolbar->addAction(shellIcon(QString::fromLatin1(b.icon)), QString::fromUtf16(b.caption));
            a->setToolTip(QString::fromUtf16(b.description));
            // A copy for the lambda to capture by value, since i goes on changing.
            const int index = i + 1;
            connect(a, &QAction::triggered, this, [this, index] { toolbarClick(index); });
        }
        a->setObjectName(QStringLiteral("TbCards%1").arg(i + 1));
        // Separators are added too, which keeps this list in step with Buttons.
        m_toolButtons << a;
    }
    // createViews makes m_hintPanel after this call; the lambda touches it only when a mouse event
    // arrives.
    new ToolbarHover(m_toolbar, [this](int x) { toolbarMouseMove(x); });
    makeToolbarKeyboardReachable(m_toolbar);
}

void MainWindow::toolbarClick(int index)
{
    if (index < 1 || index > int(Buttons.size()))
        return;
    const ToolButton& b = Buttons[size_t(index - 1)];
    // The menu entries' commands show their own errors (onCommand).
    if (b.command) {
        // The toolbar's action is a separate object from the menu entry, so the entry's state is
        // checked here: with an empty list editCard is disabled and the click does nothing.
        if (QAction* a = m_commands.*b.command; a->isEnabled())
            a->trigger();
    } else if (b.own == OwnAction::ContactMenu) {
        // The menu opens at the button's lower left corner, or at the mouse if the toolbar has no
        // widget for the action.
        QWidget* button = m_toolbar->widgetForAction(toolbarButton(index));
        m_commands.contactMenu->popup(
            button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
    } else if (b.own == OwnAction::Minimize) {
        showMinimized();
    }
}

void MainWindow::toolbarMouseMove(int x)
{
    for (int i = 0; i < m_toolButtons.size(); ++i) {
        const QWidget* w = m_toolbar->widgetForAction(m_toolButtons.at(i));
        // Buttons that do not fit a narrow toolbar are hidden, and their old positions must not
        // match.
        if (!w || !w->isVisibleTo(m_toolbar))
            continue;
        // Both edges are excluded: a button at 10, 30 wide, matches 11 to 39. A separator's empty
        // description clears the panel; where nothing matches, the last text stays.
        if (w->x() < x && x < w->x() + w->width())
            m_hintPanel->setText(toolbarDescription(i + 1));
    }
}

} // namespace velmora

#include "shell/ui/application.h"

#include "contact/desktopopen.h"
#include "controls/ui/buttonaccessible.h"
#include "controls/ui/linklabel.h"
#include "output/ui/windowlessoutput.h"
#include "platform/datafolder.h"
#include "platform/errors.h"
#include "platform/ui/messages.h"
#include "platform/ui/uifont.h"
#include "platform/urlopener.h"
#include "prefs/settingkeys.h"
#include "prefs/settings.h"
#include "search/userzipcodes.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/shellicons.h"
#include "shell/ui/startuphooks.h"
#include "store/cardrecord.h"
#include "store/cardstore.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFont>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <cstdio>
#include <cstring>

namespace velmora {

namespace {

// For the start-up benchmark: ends the program once the window system shows
// the main window (VELMORA_QUIT_ON_SHOW set), the moment a user sees it.
class QuitOnExpose final : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The window still paints this exposure; the loop ends after it,
        // before work queued for after the start.
        if (e->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QCoreApplication::exit(0);
        return false;
    }
};

// A style icon read from its files when first drawn. The toolbar's overflow
// button and the find box's clear button ask for theirs when they are made;
// reading them then searched the icon theme and probed every image plugin
// before the window could show, for buttons that appear only when the window
// is too narrow or the box holds text.
class DeferredStyleIcon final : public QIconEngine
{
public:
    DeferredStyleIcon(QStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
        : m_style(style)
        , m_which(which)
        , m_direction(direction)
    {
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Qt's own styles ship these icons: never null, and asking reads nothing.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("velmora-deferred-style"); }
    QIconEngine* clone() const override { return new DeferredStyleIcon(*this); }

private:
    const QIcon& icon()
    {
        if (!m_loaded) {
            m_loaded = true;
            QStyleOption option;
            option.direction = m_direction;
            if (m_style)
                m_icon = m_style->standardIcon(m_which, &option, nullptr);
        }
        return m_icon;
    }
    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    Qt::LayoutDirection m_direction;
    bool m_loaded = false;
    QIcon m_icon;
};

// The desktop's own style, with the overflow and clear icons read when drawn.
class StartUpStyle final : public QProxyStyle
{
public:
    // The same style anew, by its name (chosen by the desktop or -style).
    explicit StartUpStyle(const QString& key)
        : QProxyStyle(key)
    {
    }
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton
            || which == SP_LineEditClearButton) {
            const Qt::LayoutDirection direction = option ? option->direction
                : widget                                 ? widget->layoutDirection()
                                                         : QGuiApplication::layoutDirection();
            return QIcon(new DeferredStyleIcon(baseStyle(), which, direction));
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

void prepareApplication(QApplication& app)
{
    if (!dynamic_cast<StartUpStyle*>(QApplication::style()))
        QApplication::setStyle(new StartUpStyle(QApplication::style()->name()));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
    const QStringList cjk { QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
        QStringLiteral("WenQuanYi Micro Hei") };
    QFont::insertSubstitutions(
        QStringLiteral("宋体"), QStringList { QStringLiteral("Noto Serif CJK SC") } + cjk);
    QFont::insertSubstitutions(
        QStringLiteral("仿宋_GB2312"), QStringList { QStringLiteral("Noto Serif CJK SC") } + cjk);
    QFont::insertSubstitutions(
        QStringLiteral("SimSun"), QStringList { QStringLiteral("Noto Serif CJK SC") } + cjk);
    // Link labels open their addresses the way the rest of the program does.
    // The desktop opens addresses for every part of the program.
    setUrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
    LinkLabel::setOpener([](const QString& target) { return openOnDesktop(target); });
    // Screen readers learn the program's own controls' names and actions.
    installControlAccessibility();
    // Every window without an icon of its own shows the program's.
    app.setWindowIcon(shellIcon(QStringLiteral("app")));
    preferCjkFont(app);
    // No display name: the window system would append it to every caption.
    app.setApplicationName(QStringLiteral("Velmora"));
}

bool graphicalSessionMissing(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return false;
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return false;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int runCardManager(int argc, char** argv)
{
    if (isWindowlessCommand(argc, argv)) {
        // No window and no display needed: Qt's offscreen platform unless one was asked for.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        prepareApplication(app);
        const DataFolders folders = locateDataFolders(QCoreApplication::applicationDirPath());
        CardStore store(folders.data, folders.shipped);
        Settings settings;
        return runWindowlessCommand(QCoreApplication::arguments(), store, stdout, stderr, &settings);
    }
    if (graphicalSessionMissing(argc, argv)) {
        std::fputs("维墨拉名片管理是图形界面程序，需要桌面会话（未设置 DISPLAY 或 WAYLAND_DISPLAY）。\n"
                   "请在桌面中启动；只想试一试时，可以在虚拟屏幕上运行：xvfb-run -a velmora\n",
            stderr);
        return 1;
    }
    QApplication app(argc, argv);
    prepareApplication(app);
    const DataFolders folders = locateDataFolders(QCoreApplication::applicationDirPath());
    QString folderError;
    if (!prepareDataFolder(folders, &folderError) || !prepareUserZipCodes(folders, &folderError)) {
        messages::warning(nullptr, folderError);
        return 1;
    }
    CardStore store(folders.data, folders.shipped);
    Settings settings;
    MainWindow window(store, settings);
    try {
        if (!window.startUp(QCoreApplication::arguments()))
            return 0;
        window.show();
        if (prefs::showTipsAtStartup(settings))
            showTipsWindow(&window, settings);
    } catch (const FileError& e) {
        messages::information(&window, e.description());
    } catch (const std::exception& e) {
        messages::information(&window, QString::fromLocal8Bit(e.what()));
    }
    // A start that failed part-way leaves the window as far as it came.
    if (!window.isVisible())
        window.show();
    QuitOnExpose quitOnExpose;
    if (qEnvironmentVariableIsSet("VELMORA_QUIT_ON_SHOW") && window.windowHandle())
        window.windowHandle()->installEventFilter(&quitOnExpose);
    return app.exec();
}

} // namespace velmora

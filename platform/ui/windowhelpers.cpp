#include "platform/ui/windowhelpers.h"

#include "platform/ui/twips.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace velmora {

namespace {

void placeNow(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QSize outer = window->frameGeometry().size();
    // Worked in whole twips, as the placement rule is stated in them.
    const int dx = twips::fromPixelsX(free.width() - outer.width()) / 2;
    const int dy = twips::fromPixelsY(free.height() - outer.height()) / 3;
    window->move(free.left() + dx / twips::perPixelX(), free.top() + dy / twips::perPixelY());
}

// Places a window again once it is on screen: only then has it its final
// size and the frame the window system draws around it.
class PlaceWhenShown final : public QObject
{
public:
    explicit PlaceWhenShown(QWidget* window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            QPointer<QWidget> window = static_cast<QWidget*>(watched);
            // The frame arrives after the window is mapped.
            QTimer::singleShot(0, window, [window] {
                if (window)
                    placeNow(window);
            });
            deleteLater();
            watched->removeEventFilter(this);
        }
        return false;
    }
};

// A dialog that the window manager minimised comes straight back: minimised,
// a modal dialog would hide the whole program with no way back to it.
class NeverMinimised final : public QObject
{
public:
    explicit NeverMinimised(QWidget* dialog)
        : QObject(dialog)
    {
        dialog->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->windowState() & Qt::WindowMinimized) {
                w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
                w->raise();
                w->activateWindow();
            }
        }
        return false;
    }
};

} // namespace

void centerOnScreen(QWidget* window)
{
    if (!window)
        return;
    placeNow(window);
    if (!window->isVisible() && !window->findChild<PlaceWhenShown*>(QString(), Qt::FindDirectChildrenOnly))
        new PlaceWhenShown(window);
}

Qt::WindowFlags dialogWindowFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

void prepareDialog(QDialog* dialog)
{
    if (!dialog)
        return;
    // A dialog keeps its fixed size, a maximise button it asked for, and its
    // choice of a close button; a dialog that chose no hints has the close button.
    const Qt::WindowFlags own = dialog->windowFlags();
    const bool close = !(own & Qt::CustomizeWindowHint) || (own & Qt::WindowCloseButtonHint);
    Qt::WindowFlags flags
        = dialogWindowFlags() | (own & (Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMaximizeButtonHint));
    if (!close)
        flags &= ~Qt::WindowCloseButtonHint;
    if (flags != own)
        dialog->setWindowFlags(flags);
    if (!dialog->findChild<NeverMinimised*>(QString(), Qt::FindDirectChildrenOnly))
        new NeverMinimised(dialog);
}

QSize clientSizeFor(QSize outer, const QMargins& frame)
{
    return QSize(qMax(0, outer.width() - frame.left() - frame.right()),
        qMax(0, outer.height() - frame.top() - frame.bottom()));
}

void setFullRowSelect(QAbstractItemView* view)
{
    if (view)
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
}

} // namespace velmora

/*
 * Places a window within the free area of its screen and sets row selection on a view; a null
 * pointer is ignored by both.
 */
#include "platform/ui/centerfrm.h"

#include "platform/ui/twips.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace velmora {

void CenterFrm(QWidget* window)
{
    if (!window)
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    // The frame's size, so the title bar and borders count too.
    const QSize outer = window->frameGeometry().size();
    // Worked in whole twips, as the placement rule is stated in them.
    const int dx = twips::fromPixelsX(free.width() - outer.width()) / 2;
    // With 600 pixels of height to spare, the window starts about 200 below the top of the free
    // area.
    const int dy = twips::fromPixelsY(free.height() - outer.height()) / 3;
    window->move(free.left() + dx / twips::perPixelX(), free.top() + dy / twips::perPixelY());
}

void SetFullRowSelect(QAbstractItemView* view)
{
    if (view)
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
}

} // namespace velmora

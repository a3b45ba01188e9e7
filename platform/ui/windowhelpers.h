#pragma once
// Placement, window hints and list-view settings that every window of the
// program shares.

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <QtGlobal>

class QAbstractItemView;
class QDialog;
class QMargins;
class QWidget;

namespace velmora {

// Centres the window across the free screen and puts it one third down,
// measuring the window with its frame. A window not yet on screen is placed
// now and again once it shows, when the window system has given it its frame.
void centerOnScreen(QWidget* window);

// The window type and hints of every dialog: a dialog of its owner (kept
// above it by the window system), with a title and a close button, and no
// minimise or maximise button.
Qt::WindowFlags dialogWindowFlags();
// Gives a dialog those hints (its own choice of a close button, a fixed size
// and a maximise button kept) and keeps it from being minimised away from its
// owner: a window manager that minimises it anyway sees it restored at once.
void prepareDialog(QDialog* dialog);

// The widget size that gives the window an outer size of `outer` with a frame
// of `frame` around it.
QSize clientSizeFor(QSize outer, const QMargins& frame);

// Whole-row selection on a list view, its other settings left alone.
void setFullRowSelect(QAbstractItemView* view);

// Shows the one window of its kind: made by `make` when none is open, and
// deleted when closed, so the next call makes a fresh one.
template <typename Window, typename Make> Window* showTheOnlyOne(QPointer<Window>& open, Make&& make)
{
    if (!open) {
        open = make();
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

} // namespace velmora

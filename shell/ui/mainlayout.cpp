// Where the regions of the main window go: the resize layout, the bar between
// the tree and the name list with its two arrow buttons and its drag, and the
// switch of the right pane between the editor pages and the card table.

#include "shell/ui/mainwindow.h"

#include "controls/ui/button.h"
#include "controls/ui/hand.h"
#include "editor/ui/cardeditor.h"
#include "platform/ui/twips.h"
#include "shell/ui/foldertree.h"
#include "shell/ui/logobox.h"
#include "shell/ui/logopanel.h"

#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeView>

namespace velmora {

namespace {
// The left pane never narrows below this, so the tree stays usable in a
// narrow window; the right pane gives way instead, until the window widens.
constexpr int MinLeftPane = 150;
constexpr int InitialTreeWidth = 190;
} // namespace

void MainWindow::placeInitially()
{
    // The tree 190 pixels wide below the toolbar host, the editor beside it.
    m_hand->move(0, 0);
    m_hand->setMe(m_toolbar, false, 5);
    const int w = m_client->width();
    const int k = m_hand->height();
    const int free = m_client->height() - k;
    m_tree->setGeometry(0, k, InitialTreeWidth, free / 2);
    m_rightWidth = qMax(0, w - InitialTreeWidth);
    m_editor->setGeometry(InitialTreeWidth, k, m_rightWidth, free);
    statusBar()->raise();
}

void MainWindow::layoutWindow()
{
    if (isMinimized() || m_laying || !m_client)
        return;
    // Snapped back where the window system let it shrink below its minimum.
    if (!isMaximized() && !isFullScreen() && (width() < minimumWidth() || height() < minimumHeight())) {
        resize(size().expandedTo(minimumSize()));
        return; // the resize lays the window out again
    }
    m_laying = true;
    const int W = m_client->width();
    const int HS = m_client->height(); // inner height less the status bar
    const int K = m_hand->height();
    const int L = qMax(qMin(MinLeftPane, W), W - m_rightWidth);
    const int R = W - L;
    const int paneHeight = qMax(0, HS - K);

    // Tree over half the free height, the bar and the name list under it.
    m_tree->setGeometry(0, 0, L, qMax(0, (HS - K) / 2));
    const int barH = m_btnUp->height();
    m_bar->setGeometry(0, m_tree->y() + m_tree->height(), L, barH);
    m_btnUp->move(m_bar->width() - m_btnUp->width(), 0);
    m_btnDown->move(0, 0);
    m_lstName->setGeometry(0, m_tree->y() + m_tree->height() + barH, L, qMax(0, HS - m_tree->height() - barH));

    // The three views of the right pane share its place under the toolbar.
    m_editor->setGeometry(L, K, R, paneHeight);
    m_logoPanel->setGeometry(L, K, R, paneHeight);
    m_lvAll->setGeometry(L, K, R, paneHeight);

    // The editor keeps its button frame at the bottom right of its pages, so
    // the frame shows and hides with the tab strip.
    if (QWidget* buttons = m_editor->buttonFrame())
        buttons->raise();

    m_panel1->setFixedWidth(L);

    m_hand->setGeometry(L, 0, R, K);
    m_logo->setGeometry(W - 57, m_hand->y() + 2, 55, qMax(0, K - 4));
    m_logo->raise();
    // The toolbar ends before the logo box; buttons that do not fit go to
    // the toolbar's overflow menu instead of sliding under the logo.
    const int beforeLogo = m_logo->x() - m_hand->x() - m_frame->x() - 4;
    m_frame->resize(qMax(0, qMin(m_hand->width() - 10, beforeLogo)), m_frame->height());
    m_toolbar->resize(m_frame->width(), m_toolbar->height());

    m_splitter.setBorder(3, R);
    m_laying = false;
}

void MainWindow::barUp()
{
    const int K = m_hand->height();
    const int HS = m_client->height();
    m_bar->move(0, K);
    m_lstName->setGeometry(0, m_bar->y() + m_bar->height(), m_lstName->width(),
                           qMax(0, HS - m_bar->height() - K));
    m_lstName->raise();
    m_bar->raise();
}

void MainWindow::barDown()
{
    const int HS = m_client->height();
    m_bar->move(0, HS - m_bar->height());
    m_tree->resize(m_tree->width(), qMax(0, m_bar->y() - m_tree->y()));
    m_tree->raise();
    m_bar->raise();
}

void MainWindow::setUpSplitter()
{
    m_splitter.setOrientation(cSplitDDC::UpDown);
    m_splitter.setSplitObject(m_bar);
    m_splitter.setBorder(1, 0);
    m_splitter.setBorder(3, m_client->width() - m_tree->width());
    m_splitter.setBorder(2, m_tree->y());
    // The status bar lies outside the client widget, so only the bar counts here.
    m_splitter.setBorder(4, m_bar->height());
}

void MainWindow::finishBarDrag()
{
    const int HS = m_client->height();
    if (m_bar->y() - m_tree->y() < 10)
        barUp();
    if (HS - (m_bar->y() + m_bar->height()) < 10)
        barDown();
    m_tree->resize(m_tree->width(), qMax(0, m_bar->y() - m_tree->y()));
    m_lstName->setGeometry(0, m_bar->y() + m_bar->height(), m_tree->width(),
                           qMax(0, HS - m_bar->y() - m_bar->height()));
}

void MainWindow::showTscards()
{
    m_lvAll->hide();
    m_logoPanel->hide();
    m_editor->show();
    m_editor->raise();
    m_logo->raise();
    layoutWindow();
}

void MainWindow::showLvall()
{
    m_editor->hide();
    m_logoPanel->hide();
    m_lvAll->show();
    m_lvAll->raise();
    m_logo->raise();
    layoutWindow();
}

} // namespace velmora

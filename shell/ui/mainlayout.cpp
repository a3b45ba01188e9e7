// Where the regions of the main window go: the resize layout, the bar between
// the tree and the name list with its two arrow buttons and its drag, and the
// switch of the right pane between the editor pages and the card table.

#include "shell/ui/mainwindow.h"

#include "controls/ui/button.h"
#include "controls/ui/toolbarhost.h"
#include "editor/ui/cardeditor.h"
#include "platform/ui/twips.h"
#include "shell/ui/cardviews.h"
#include "shell/ui/foldertreeview.h"
#include "shell/ui/logobox.h"
#include "shell/ui/logopanel.h"
#include "shell/ui/quickfindbox.h"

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
    m_toolbarHost->move(0, 0);
    m_toolbarHost->hostToolbar(m_toolbar, false, 5);
    const int w = m_client->width();
    const int k = m_toolbarHost->height();
    const int free = m_client->height() - k;
    m_folderTree->setGeometry(0, k, InitialTreeWidth, free / 2);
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
    const int K = m_toolbarHost->height();
    const int L = qMax(qMin(MinLeftPane, W), W - m_rightWidth);
    const int R = W - L;
    const int paneHeight = qMax(0, HS - K);

    // Tree over half the free height, the bar and the name list under it.
    m_folderTree->setGeometry(0, 0, L, qMax(0, (HS - K) / 2));
    const int barH = m_barUpButton->height();
    m_splitBar->setGeometry(0, m_folderTree->y() + m_folderTree->height(), L, barH);
    m_barUpButton->move(m_splitBar->width() - m_barUpButton->width(), 0);
    m_barDownButton->move(0, 0);
    placeNameList(
        0, m_folderTree->y() + m_folderTree->height() + barH, L, qMax(0, HS - m_folderTree->height() - barH));

    // The three views of the right pane share its place under the toolbar.
    m_editor->setGeometry(L, K, R, paneHeight);
    m_logoPanel->setGeometry(L, K, R, paneHeight);
    m_cardTable->setGeometry(L, K, R, paneHeight);

    // The editor keeps its button frame at the bottom right of its pages, so
    // the frame shows and hides with the tab strip.
    if (QWidget* buttons = m_editor->buttonFrame())
        buttons->raise();

    m_countPanel->setFixedWidth(L);

    m_toolbarHost->setGeometry(L, 0, R, K);
    m_logoBox->setGeometry(W - 57, m_toolbarHost->y() + 2, 55, qMax(0, K - 4));
    m_logoBox->raise();
    // The toolbar ends before the logo box; buttons that do not fit go to
    // the toolbar's overflow menu instead of sliding under the logo.
    const int beforeLogo = m_logoBox->x() - m_toolbarHost->x() - m_toolbarFrame->x() - 4;
    m_toolbarFrame->resize(qMax(0, qMin(m_toolbarHost->width() - 10, beforeLogo)), m_toolbarFrame->height());
    m_toolbar->resize(m_toolbarFrame->width(), m_toolbar->height());

    m_splitter.setBorder(3, R);
    m_laying = false;
}

void MainWindow::placeNameList(int x, int y, int w, int h)
{
    const int box = qMin(h, m_quickFind->sizeHint().height());
    m_quickFind->setGeometry(x, y, w, box);
    m_nameList->setGeometry(x, y + box, w, h - box);
}

void MainWindow::moveBarToTop()
{
    const int K = m_toolbarHost->height();
    const int HS = m_client->height();
    m_splitBar->move(0, K);
    placeNameList(0, m_splitBar->y() + m_splitBar->height(), m_nameList->width(),
        qMax(0, HS - m_splitBar->height() - K));
    m_quickFind->raise();
    m_nameList->raise();
    m_splitBar->raise();
}

void MainWindow::moveBarToBottom()
{
    const int HS = m_client->height();
    m_splitBar->move(0, HS - m_splitBar->height());
    m_folderTree->resize(m_folderTree->width(), qMax(0, m_splitBar->y() - m_folderTree->y()));
    m_folderTree->raise();
    m_splitBar->raise();
}

void MainWindow::setUpSplitter()
{
    m_splitter.setOrientation(SplitterBar::UpDown);
    m_splitter.attach(m_splitBar, m_client);
    m_splitter.setBorder(1, 0);
    m_splitter.setBorder(3, m_client->width() - m_folderTree->width());
    m_splitter.setBorder(2, m_folderTree->y());
    // The status bar lies outside the client widget, so only the bar counts here.
    m_splitter.setBorder(4, m_splitBar->height());
}

void MainWindow::finishBarDrag()
{
    const int HS = m_client->height();
    if (m_splitBar->y() - m_folderTree->y() < 10)
        moveBarToTop();
    if (HS - (m_splitBar->y() + m_splitBar->height()) < 10)
        moveBarToBottom();
    m_folderTree->resize(m_folderTree->width(), qMax(0, m_splitBar->y() - m_folderTree->y()));
    placeNameList(0, m_splitBar->y() + m_splitBar->height(), m_folderTree->width(),
        qMax(0, HS - m_splitBar->y() - m_splitBar->height()));
}

void MainWindow::showEditorPages()
{
    m_cardTable->hide();
    m_logoPanel->hide();
    m_editor->show();
    m_editor->raise();
    m_logoBox->raise();
    layoutWindow();
}

void MainWindow::showCardTable()
{
    m_editor->hide();
    m_logoPanel->hide();
    m_cardTable->show();
    m_cardTable->raise();
    m_logoBox->raise();
    layoutWindow();
}

} // namespace velmora

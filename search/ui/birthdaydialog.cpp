/*
 * Lists the people birthdaysToday() finds and opens a contact menu for the chosen one. The
 * constructor builds the controls and ends with fillList(), so the rows are there before the
 * dialog is shown. Each row stores only its card's folder and record number; cardOf() turns a row
 * back into that reference, and onContactClicked() reads the card through it. The contact button
 * and a right click in the list both lead there, and the popup callback gets the card.
 */
#include "search/ui/birthdaydialog.h"

#include "controls/ui/button.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowhelpers.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {
// Both roles are set on column 0 of a row and read back by cardOf(). Values above Qt::UserRole are
// free for a program's own data.
constexpr int FolderRole = Qt::UserRole + 1;
constexpr int RecordRole = Qt::UserRole + 2;

// The controls' objectName() handles, by which tests find them.
constexpr struct
{
    QLatin1StringView dialog { "FrmBirthday" };
    QLatin1StringView picture { "Image1" };
    QLatin1StringView caption { "Label1" };
    QLatin1StringView list { "LVBirthday" };
    QLatin1StringView contact { "BtnLink" };
    QLatin1StringView close { "BtnExit" };
} kHandles;

} // namespace

// The store is kept by reference and must outlive the dialog.
BirthdayDialog::BirthdayDialog(CardStore& store, const QDate& today, ContactPopup popup, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_store(store)
    , m_today(today)
    , m_popup(std::move(popup))
{
    setObjectName(kHandles.dialog);
    setWindowTitle(QStringLiteral("今天谁过生日..."));
    setModal(true);

    auto* picture = new QLabel(this);
    picture->setObjectName(kHandles.picture);
    picture->setPixmap(velmoraPixmap(QStringLiteral("birthday"), 32));
    picture->setFixedSize(40, 40);
    picture->setAlignment(Qt::AlignCenter);
    auto* label = new QLabel(QStringLiteral("下列先生小姐们今天过生日,快快发个卡吧!"), this);
    label->setObjectName(kHandles.caption);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(picture);
    top->addWidget(label, 1);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(kHandles.list);
    m_list->setAccessibleName(QStringLiteral("今天过生日的人"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setIconSize(QSize(16, 16));
    m_list->setHeaderLabels(
        { QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("年龄"), QStringLiteral("关系") });
    m_list->setFixedSize(460, 240);
    // A fifth of the width each; the relation path, the longest, also takes
    // the fifth that would stay empty.
    m_list->header()->setStretchLastSection(true);
    // 460 / 5 gives 92 pixels a column, 368 for the four, and the stretched last one grows over
    // the rest.
    for (int c = 0; c < 4; ++c)
        m_list->setColumnWidth(c, m_list->width() / 5);
    // Mouse events over the rows go to the viewport, so a filter on the list itself would miss
    // them.
    m_list->viewport()->installEventFilter(this);

    auto* link = new Button(QStringLiteral("联系"), Button::Style::Dialog, this);
    link->setObjectName(kHandles.contact);
    auto* exit = new Button(QStringLiteral("关闭"), Button::Style::Dialog, this);
    exit->setObjectName(kHandles.close);
    link->setDefault(true);
    connect(link, &Button::click, this, &BirthdayDialog::onContactClicked);
    connect(exit, &Button::click, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(link);
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    setFixedSize(sizeHint());
    prepareDialog(this);
    centerOnScreen(this);
    // Needs m_list, and any warning it shows has this dialog as its parent.
    fillList();
    m_list->setFocus();
}

void BirthdayDialog::fillList()
{
    m_list->clear();
    // Repaints only: the dialog is not up yet, so nothing may be clicked meanwhile.
    QList<BirthdayEntry> found;
    QStringList problems;
    try {
        // A FileError skips the assignment, so found stays empty and the dialog still opens,
        // without rows. Folders that merely could not be read are named in problems instead, and
        // the people found elsewhere are kept.
        found = birthdaysToday(
            m_store, m_today, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); },
            &problems);
    } catch (const FileError& e) {
        messages::warning(this, e.description());
    }
    // The list is not the whole answer when a folder could not be read.
    if (!problems.isEmpty())
        messages::warning(
            this, QStringLiteral("有些名片夹无法读取，其中的生日没有列出：\n") + problems.join(u'\n'));
    const QIcon icon = velmoraIcon(QStringLiteral("birthday"));
    for (const BirthdayEntry& e : found) {
        // The test is for whether an age is present, not for its value: an age of 0 prints as "0",
        // a missing one leaves the cell empty.
        auto* item = new QTreeWidgetItem(
            { e.name, sexText(e.man), e.age ? QString::number(*e.age) : QString(), e.relation });
        item->setIcon(0, icon);
        item->setData(0, FolderRole, e.ref.folder);
        item->setData(0, RecordRole, e.ref.record);
        // The list owns the item from here on and deletes it at the next clear().
        m_list->addTopLevelItem(item);
    }
    // The first person is the chosen one until another is picked.
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

CardRef BirthdayDialog::cardOf(int row) const
{
    // A row outside the list, such as -1, has no item and gives a default CardRef.
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (!item)
        return {};
    return CardRef { item->data(0, FolderRole).toString(), item->data(0, RecordRole).toInt() };
}

void BirthdayDialog::onContactClicked()
{
    if (m_list->topLevelItemCount() == 0)
        return;
    // A row can be current without being selected, so both are checked before a card is read.
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item || !item->isSelected())
        return;
    const CardRef ref = cardOf(m_list->indexOfTopLevelItem(item));
    CardRecord card;
    try {
        // Read at the moment of the request. On failure no menu opens, but the dialog stays up for
        // another choice.
        card = CardFolder(ref.folder).read(ref.record);
    } catch (const FileError& e) {
        messages::warning(this, e.description());
        return;
    }
    // At the mouse when it is over the dialog; chosen by keyboard with the
    // mouse elsewhere, under the chosen person's row.
    QPoint pos = QCursor::pos();
    if (!frameGeometry().contains(pos)) {
        // The row's rectangle is in viewport coordinates, so the viewport has to do the mapping to
        // the screen.
        const QRect row = m_list->visualItemRect(item);
        pos = m_list->viewport()->mapToGlobal(QPoint(row.left() + 20, row.bottom()));
    }
    // An empty std::function would throw when called. The card passed is local to this method, so
    // a popup that needs it after returning must take a copy.
    if (m_popup)
        m_popup(card, pos, this);
}

bool BirthdayDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Waits for the release because the list has by then handled the press and made the row under
    // the mouse current. The event type is checked before the cast to QMouseEvent.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && m_list->topLevelItemCount() > 0) {
        onContactClicked();
        // The release is used up here and does not reach the viewport.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora

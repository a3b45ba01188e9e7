/*
 * Filters the card list while the user types. A text change that leaves something to search for
 * leads to apply(), which calls rebuild() if m_indexed is false, looks the text up in the index
 * and hands the matches to the list model. m_rows runs parallel to the index, so one position
 * serves both. Once nothing is left to search for, the cached cards are dropped and cleared() is
 * emitted; putting the folder's own list back is left to the receiver.
 */
#include "shell/ui/quickfindbox.h"

#include "platform/errors.h"
#include "search/pinyin.h"
#include "store/cardstore.h"
#include "store/ui/cardlistmodel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace velmora {

QuickFindBox::QuickFindBox(
    CardStore& store, CardListModel& list, std::function<QString()> selectedFolder, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_list(list)
    , m_selectedFolder(std::move(selectedFolder))
{
    setObjectName(QStringLiteral("QuickFind"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(2);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("TxtQuickFind"));
    m_edit->setPlaceholderText(QStringLiteral("查找名片 (Ctrl+F)"));
    m_edit->setToolTip(QStringLiteral("名字、英文名字、网名、拼音或拼音首字母、电话、E_MAIL；Esc 清除"));
    m_edit->setClearButtonEnabled(true);
    m_edit->installEventFilter(this);
    m_all = new QToolButton(this);
    m_all->setObjectName(QStringLiteral("BtnQuickFindAll"));
    m_all->setText(QStringLiteral("全部"));
    m_all->setToolTip(QStringLiteral("在所有名片夹中查找；不按下时只在选择的名片夹和它的下一级名片夹中查找"));
    m_all->setCheckable(true);
    m_all->setAutoRaise(true);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_all);
    // The main window gives the box its height; a short pane may squeeze it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    connect(m_edit, &QLineEdit::textChanged, this, &QuickFindBox::onTextChanged);
    connect(m_all, &QToolButton::toggled, this, [this] {
        // With no search running only the flag is cleared, and the next search pays for reading
        // the folders.
        m_indexed = false;
        if (isSearching())
            apply();
    });
}

bool QuickFindBox::isSearching() const
{
    // Tests the needle, not the raw text: text that quickFindNeedle reduces to nothing counts as
    // no search.
    return !quickFindNeedle(m_edit->text()).isEmpty();
}

void QuickFindBox::focusBox()
{
    m_edit->setFocus(Qt::ShortcutFocusReason);
    m_edit->selectAll();
}

void QuickFindBox::folderChanged()
{
    m_indexed = false;
    if (isSearching())
        apply();
}

void QuickFindBox::prepare()
{
    // Building the transliterator reads ICU's rule data: the first key paid for it.
    pinyinOfName(u"王");
}

bool QuickFindBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the numeric keypad arrives with KeypadModifier set, so that bit is ignored; keys
    // held with Ctrl, Shift or Alt pass through to the edit.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QWidget::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Escape:
        // In an empty box Escape is not consumed and goes on to the edit; otherwise clear() ends
        // the search through onTextChanged.
        if (m_edit->text().isEmpty())
            break;
        m_edit->clear();
        return true;
    case Qt::Key_Down:
        emit listRequested();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit firstCardRequested();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void QuickFindBox::onTextChanged(const QString&)
{
    if (isSearching()) {
        apply();
        return;
    }
    // A new search reads the cards afresh, so edits made meanwhile are found.
    m_indexed = false;
    m_index.clear();
    m_rows.clear();
    m_found.clear();
    emit cleared();
}

void QuickFindBox::rebuild()
{
    QStringList folders;
    try {
        // If this throws, folders stays empty and the index is built from no folders.
        folders = m_all->isChecked() ? allCardFolders(m_store) : folderAndBelow(m_selectedFolder());
    } catch (const FileError&) {
    }
    m_rows.clear();
    m_index.build(folders, [this](const CardEntry& entry, const CardRecord& card) {
        CardRow row = makeCardRow(entry.ref.record, card);
        row.folder = entry.ref.folder;
        m_rows.append(std::move(row));
    });
    m_indexed = true;
}

void QuickFindBox::apply()
{
    if (!m_indexed)
        rebuild();
    QList<CardEntry> entries;
    m_found.clear();
    // Places 0 and 4 take entries 0 and 4 and rows 0 and 4, so item 1 of both results is the same
    // card.
    for (qsizetype i : m_index.findPlaces(m_edit->text())) {
        entries.append(m_index.entry(i));
        m_found.append(m_rows.at(i));
    }
    // m_found is already complete here, so whoever reacts to the new list can read matching
    // foundRows().
    m_list.setEntries(std::move(entries));
    emit listReplaced();
}

} // namespace velmora

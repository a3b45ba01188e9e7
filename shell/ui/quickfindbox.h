#pragma once
// The find box above the card list. As the user types, the card list and
// the card table show the matching cards of the selected folder and its
// sub-folders, or of every folder when "全部" is on. Down goes into the
// list, Enter opens the first card found. The cards are read once into an index when a
// search starts (and when the folder or the scope changes); each keystroke
// filters that index. Clearing the box gives the folder's list back.

#include "search/quickfind.h"
#include "shell/ui/cardtablemodel.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

namespace velmora {

class CardListModel;
class CardStore;

class QuickFindBox final : public QWidget
{
    Q_OBJECT
public:
    QuickFindBox(CardStore& store, CardListModel& list, std::function<QString()> selectedFolder,
        QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QToolButton* allFoldersButton() const { return m_all; }
    bool isSearching() const;
    // Ctrl+F: the focus into the box, its text selected.
    void focusBox();
    // The selected folder changed: a running search starts again there.
    void folderChanged();
    const QuickFindIndex& index() const { return m_index; }
    // The table rows of the cards the list shows while searching.
    const QList<CardRow>& foundRows() const { return m_found; }
    // What the first search needs that does not depend on the cards (the
    // pinyin of names), made while the window is idle after the start.
    void prepare();

signals:
    // The list shows matches (or, after clearing, is to show the folder again).
    void listReplaced();
    void cleared();
    // Down: into the list, at its first card. Enter: open the first card.
    void listRequested();
    void firstCardRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTextChanged(const QString& text);
    void rebuild();
    void apply();

    CardStore& m_store;
    CardListModel& m_list;
    std::function<QString()> m_selectedFolder;
    QLineEdit* m_edit = nullptr;
    QToolButton* m_all = nullptr;
    QuickFindIndex m_index;
    QList<CardRow> m_rows; // in index order
    QList<CardRow> m_found;
    bool m_indexed = false;
};

} // namespace velmora

#pragma once
// What the card editor needs from the window that holds it: the folder selected
// in the tree, the current card list, and the switch to the editor pages. The
// main window implements it; editor tests use a small fake.

#include "prefs/settings.h"
#include "store/cardstore.h"
#include "store/ui/cardlistmodel.h"

#include <QDate>
#include <QString>

namespace velmora {

class EditorHost
{
public:
    virtual ~EditorHost() = default;

    virtual CardStore& store() = 0;
    virtual Settings& settings() = 0;
    // The current card list and its selection.
    virtual CardListModel& cardList() = 0;

    // The folder selected in the tree: display name and path (ending in the
    // separator); both empty when nothing is selected.
    virtual QString selectedFolderName() const = 0;
    virtual QString selectedFolderPath() const = 0;
    // True when the tree holds at least one folder besides the root.
    virtual bool hasFoldersBesidesRoot() const = 0;

    // Shows the editor pages in the right pane.
    virtual void showPages() = 0;
    // Shows the card table (or the logo panel) again.
    virtual void showTable() = 0;

    // Today's date for ages (tests fix it).
    virtual QDate today() const { return QDate::currentDate(); }
};

} // namespace velmora

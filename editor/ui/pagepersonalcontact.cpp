/*
 * Builds the page of a person's own contact data in its constructor, from telephone numbers down
 * to web address. Short fields share rows 0 and 1 in pairs, and the rest have a row each. A list
 * button always belongs to the field of its box.
 */
#include "editor/ui/editorpages.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace velmora {

PagePersonalContact::PagePersonalContact(QWidget* parent)
    : EditorPageBase(EditorPage::PersonalContact, parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    QGridLayout* grid = fieldGrid();

    addFieldBox(grid, 0, 0, Field::Palm);
    addFieldBox(grid, 0, 2, Field::Fax);
    addFieldBox(grid, 1, 0, Field::Tele, 1, { listButton(Field::Tele) });
    addFieldBox(grid, 1, 2, Field::BP, 1, { listButton(Field::BP) });
    addFieldBox(grid, 2, 0, Field::ZIP);
    addFieldBox(grid, 3, 0, Field::Address, 2);
    addFieldBox(grid, 4, 0, Field::Letter, 2);
    addFieldBox(grid, 5, 0, Field::Path, 2);
    addFieldBox(grid, 6, 0, Field::EMail, 2, { listButton(Field::EMail) });
    addFieldBox(grid, 7, 0, Field::WWW, 2, { listButton(Field::WWW) });

    finishPage(outer, grid);
}

} // namespace velmora

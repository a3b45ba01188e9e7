/*
 * Lays out the ways to reach a person: short numbers in pairs at the top, then the longer texts
 * with a row each, and list buttons on four of the fields.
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

    addFieldBox(grid, 0, 0, Field::Mobile);
    addFieldBox(grid, 0, 2, Field::Fax);
    addFieldBox(grid, 1, 0, Field::Phone, 1, { listButton(Field::Phone) });
    addFieldBox(grid, 1, 2, Field::Pager, 1, { listButton(Field::Pager) });
    addFieldBox(grid, 2, 0, Field::PostalCode);
    addFieldBox(grid, 3, 0, Field::HomeAddress, 2);
    addFieldBox(grid, 4, 0, Field::MailingAddress, 2);
    addFieldBox(grid, 5, 0, Field::BusRoute, 2);
    addFieldBox(grid, 6, 0, Field::Email, 2, { listButton(Field::Email) });
    addFieldBox(grid, 7, 0, Field::HomePage, 2, { listButton(Field::HomePage) });

    // Comes last, with the grid filled: no earlier line here joins the grid to the outer layout.
    finishPage(outer, grid);
}

} // namespace velmora

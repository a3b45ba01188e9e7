/*
 * Lays out the ways to reach a company: phone and fax side by side, the longer texts one to a row,
 * with list buttons on four of the fields.
 */
#include "editor/ui/editorpages.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace velmora {

PageCompanyContact::PageCompanyContact(QWidget* parent)
    : EditorPageBase(EditorPage::CompanyContact, parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    QGridLayout* grid = fieldGrid();

    // The buttons come after the 1 or 2 in the argument list, so that number has to be written out
    // here even where rows without buttons leave it off.
    addFieldBox(grid, 0, 0, Field::CompanyPhone, 1, { listButton(Field::CompanyPhone) });
    addFieldBox(grid, 0, 2, Field::CompanyFax, 1, { listButton(Field::CompanyFax) });
    addFieldBox(grid, 1, 0, Field::CompanyPostalCode);
    addFieldBox(grid, 2, 0, Field::CompanyAddress, 2);
    addFieldBox(grid, 3, 0, Field::CompanyMailingAddress, 2);
    addFieldBox(grid, 4, 0, Field::CompanyBusRoute, 2);
    addFieldBox(grid, 5, 0, Field::CompanyEmail, 2, { listButton(Field::CompanyEmail) });
    addFieldBox(grid, 6, 0, Field::CompanyWebsite, 2, { listButton(Field::CompanyWebsite) });

    finishPage(outer, grid);
}

} // namespace velmora

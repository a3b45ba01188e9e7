/*
 * Builds the page of ways to reach a company. Telephone and fax share row 0, and each later field
 * has a row to itself. Where a box has a list button, the button is made for the same field as the
 * box.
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

    addFieldBox(grid, 0, 0, Field::ComTele, 1, { listButton(Field::ComTele) });
    addFieldBox(grid, 0, 2, Field::ComFax, 1, { listButton(Field::ComFax) });
    addFieldBox(grid, 1, 0, Field::ComZip);
    addFieldBox(grid, 2, 0, Field::ComAddress, 2);
    addFieldBox(grid, 3, 0, Field::ComLetter, 2);
    addFieldBox(grid, 4, 0, Field::ComPath, 2);
    addFieldBox(grid, 5, 0, Field::ComEMail, 2, { listButton(Field::ComEMail) });
    addFieldBox(grid, 6, 0, Field::ComWWW, 2, { listButton(Field::ComWWW) });

    finishPage(outer, grid);
}

} // namespace velmora

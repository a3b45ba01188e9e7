/*
 * Lays out the company fields of a card as a grid under one vertical layout, entirely in the
 * constructor.
 */
#include "editor/ui/editorpages.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace velmora {

PageCompany::PageCompany(QWidget* parent)
    : EditorPageBase(EditorPage::Company, parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    QGridLayout* grid = fieldGrid();

    // Field pairs start at columns 0 and 2. Company passes 2 as its last argument and has row 0 to
    // itself, so nothing is placed at (0, 2).
    addFieldBox(grid, 0, 0, Field::Company, 2);
    addFieldBox(grid, 1, 0, Field::Department);
    addFieldBox(grid, 1, 2, Field::Position);
    addFieldBox(grid, 2, 0, Field::ProfessionalTitle);
    addFieldBox(grid, 2, 2, Field::CompanyHead);
    addFieldBox(grid, 3, 0, Field::CompanyTaxNumber);
    addFieldBox(grid, 3, 2, Field::CompanyBank);
    addFieldBox(grid, 4, 0, Field::CompanyAccount);

    finishPage(outer, grid);
}

} // namespace velmora

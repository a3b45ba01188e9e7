/*
 * Builds the page of company fields in its constructor: outer layout first, then a grid filled by
 * row and column, then finishPage with both. Paired fields start at columns 0 and 2, while the
 * company name has row 0 to itself.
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

    addFieldBox(grid, 0, 0, Field::Com, 2);
    addFieldBox(grid, 1, 0, Field::ComPart);
    addFieldBox(grid, 1, 2, Field::Position);
    addFieldBox(grid, 2, 0, Field::ZhiCheng);
    addFieldBox(grid, 2, 2, Field::ComBoss);
    addFieldBox(grid, 3, 0, Field::ComTaxNo);
    addFieldBox(grid, 3, 2, Field::ComKaiHu);
    addFieldBox(grid, 4, 0, Field::ComBillNo);

    finishPage(outer, grid);
}

} // namespace velmora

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

    addFieldBox(grid, 0, 0, QStringLiteral("TxtCom"), 2);
    addFieldBox(grid, 1, 0, QStringLiteral("TxtComPart"));
    addFieldBox(grid, 1, 2, QStringLiteral("TxtPosition"));
    addFieldBox(grid, 2, 0, QStringLiteral("TxtZhiCheng"));
    addFieldBox(grid, 2, 2, QStringLiteral("TxtComBoss"));
    addFieldBox(grid, 3, 0, QStringLiteral("TxtComTAxNo"));
    addFieldBox(grid, 3, 2, QStringLiteral("TxtComKaiHu"));
    addFieldBox(grid, 4, 0, QStringLiteral("TxtComBillNo"));

    finishPage(outer, grid);
}

} // namespace velmora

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
    const QString other = QStringLiteral("其它");

    addFieldBox(
        grid, 0, 0, QStringLiteral("CobComTele"), 1, { smallButton(QStringLiteral("BtnTele"), other) });
    addFieldBox(grid, 0, 2, QStringLiteral("CobComFax"), 1, { smallButton(QStringLiteral("BtnFax"), other) });
    addFieldBox(grid, 1, 0, QStringLiteral("TxtComZip"));
    addFieldBox(grid, 2, 0, QStringLiteral("TxtComAddress"), 2);
    addFieldBox(grid, 3, 0, QStringLiteral("TxtComLetter"), 2);
    addFieldBox(grid, 4, 0, QStringLiteral("TxtComPath"), 2);
    addFieldBox(
        grid, 5, 0, QStringLiteral("CobComEMail"), 2, { smallButton(QStringLiteral("BtnEmail"), other) });
    addFieldBox(grid, 6, 0, QStringLiteral("CobComWWW"), 2, { smallButton(QStringLiteral("BtnWWW"), other) });

    finishPage(outer, grid);
}

} // namespace velmora

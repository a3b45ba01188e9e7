#include "editor/ui/editorpages.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace velmora {

PageCommon::PageCommon(QWidget* parent)
    : EditorPageBase(EditorPage::Common, parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    QGridLayout* grid = fieldGrid();
    const QString up = QStringLiteral("▲");

    addFieldBox(grid, 0, 0, QStringLiteral("TxtName1"));
    addFieldBox(grid, 1, 0, QStringLiteral("TxtSex1"));
    addFieldBox(grid, 2, 0, QStringLiteral("TxtEName1"));
    addFieldBox(grid, 3, 0, QStringLiteral("TxtPinYin1"));
    addFieldBox(grid, 4, 0, QStringLiteral("TxtCom1"));
    addFieldBox(grid, 5, 0, QStringLiteral("TxtComPart1"));
    addFieldBox(grid, 6, 0, QStringLiteral("TxtPosition1"));
    addFieldBox(grid, 7, 0, QStringLiteral("TxtPalm1"));

    addFieldBox(grid, 0, 2, QStringLiteral("TxtOICQ1"));
    addFieldBox(grid, 1, 2, QStringLiteral("TxtBP1"), 1,
        { smallButton(QStringLiteral("BtnOtherBp"), up),
            smallButton(QStringLiteral("BtnCallBp"), QStringLiteral("拨")) });
    addFieldBox(grid, 2, 2, QStringLiteral("TxtTele1"), 1,
        { smallButton(QStringLiteral("BtnOtherTele"), up),
            smallButton(QStringLiteral("BtnCallPhoto"), QStringLiteral("拨")) });
    addFieldBox(grid, 3, 2, QStringLiteral("TxtZIP1"));
    addFieldBox(grid, 4, 2, QStringLiteral("TxtEMail1"), 1,
        { smallButton(QStringLiteral("BtnOtherMail"), up),
            smallButton(QStringLiteral("BtnGoMail"), QStringLiteral("发")) });
    addFieldBox(grid, 5, 2, QStringLiteral("TxtLetter1"));
    addFieldBox(grid, 6, 2, QStringLiteral("TxtComAddress1"));

    finishPage(outer, grid);
}

} // namespace velmora

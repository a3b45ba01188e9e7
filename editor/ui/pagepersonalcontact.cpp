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
    const QString other = QStringLiteral("其它");

    addFieldBox(grid, 0, 0, QStringLiteral("TxtPalm"));
    addFieldBox(grid, 0, 2, QStringLiteral("TxtFax"));
    addFieldBox(grid, 1, 0, QStringLiteral("TxtTele"), 1, { smallButton(QStringLiteral("BtnPTele"), other) });
    addFieldBox(grid, 1, 2, QStringLiteral("Txtbp"), 1, { smallButton(QStringLiteral("BtnBp"), other) });
    addFieldBox(grid, 2, 0, QStringLiteral("TxtZIP"));
    addFieldBox(grid, 3, 0, QStringLiteral("TxtAddress"), 2);
    addFieldBox(grid, 4, 0, QStringLiteral("TxtLetter"), 2);
    addFieldBox(grid, 5, 0, QStringLiteral("TxtPath"), 2);
    addFieldBox(
        grid, 6, 0, QStringLiteral("TxtEMail"), 2, { smallButton(QStringLiteral("BtnPEMail"), other) });
    addFieldBox(grid, 7, 0, QStringLiteral("TxtWWW"), 2, { smallButton(QStringLiteral("BtnPWWW"), other) });

    finishPage(outer, grid);
}

} // namespace velmora

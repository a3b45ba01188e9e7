#include "editor/ui/editorpages.h"

#include "editor/ui/photobox.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velmora {

PagePersonal::PagePersonal(QWidget* parent)
    : EditorPageBase(EditorPage::Personal, parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    QGridLayout* grid = fieldGrid(1);
    grid->setHorizontalSpacing(10);

    m_photo = new PhotoBox(this);
    grid->addWidget(m_photo, 0, 0, 6, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->setColumnMinimumWidth(0, m_photo->width() + 8);

    addFieldBox(grid, 0, 1, QStringLiteral("TxtName"));
    addFieldBox(grid, 0, 3, QStringLiteral("TxtSex"));
    addFieldBox(grid, 1, 1, QStringLiteral("TxtEName"));
    addPlainBox(grid, 1, 3, QString::fromUtf16(AgeBox), QStringLiteral("年龄"), 0);
    addFieldBox(grid, 2, 1, QStringLiteral("TxtPinYin"));
    addPlainBox(grid, 2, 3, QString::fromUtf16(GroupBox), QStringLiteral("名片夹"), 0);
    const FieldBox* birthday = boxNamed(QStringLiteral("TxtBirthday"));
    addPlainBox(
        grid, 3, 1, birthday->box, birthday->label, birthday->limit, 1, {}, QStringLiteral("YYYY-MM-DD"));
    addFieldBox(grid, 3, 3, QStringLiteral("CobNation"));
    addFieldBox(grid, 4, 1, QStringLiteral("TxtBlood"));
    addFieldBox(grid, 4, 3, QStringLiteral("TxtWebName"));
    addFieldBox(grid, 5, 1, QStringLiteral("TxtICQUIN"));
    addFieldBox(grid, 5, 3, QStringLiteral("TxtOICQ"));
    addFieldBox(grid, 6, 1, QStringLiteral("TxtLove"), 2);
    addFieldBox(grid, 7, 1, QStringLiteral("TxtSpeciality"), 2);

    // The photo's file name travels with the card but is never shown.
    auto* photoName = new QLineEdit(this);
    photoName->setObjectName(QStringLiteral("TxtPhoto"));
    photoName->setVisible(false);

    finishPage(outer, grid);
}

} // namespace velmora

/*
 * Builds the personal page: a photo handed in by the caller on the left, field boxes in two
 * columns beside it. Age and folder name are boxes of the page's own, not card fields, so they are
 * filled through showAge and showFolderName.
 */
#include "editor/ui/editorpages.h"

#include "editor/ui/editorboxes.h"
#include "editor/ui/photobox.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace velmora {

PagePersonal::PagePersonal(PhotoBox* photo, QWidget* parent)
    : EditorPageBase(EditorPage::Personal, parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    QGridLayout* grid = fieldGrid(1);
    grid->setHorizontalSpacing(10);

    // The page becomes the photo's parent and so its owner; the pointer must not be null. Qt hides
    // a widget when its parent changes, hence the show() that follows.
    photo->setParent(this);
    photo->show();
    grid->addWidget(photo, 0, 0, 6, 1, Qt::AlignTop | Qt::AlignLeft);
    // The width is read once, here, so the photo must already have its size: 120 pixels wide gives
    // a column of at least 128.
    grid->setColumnMinimumWidth(0, photo->width() + 8);

    addFieldBox(grid, 0, 1, Field::Name);
    addFieldBox(grid, 0, 3, Field::Sex);
    addFieldBox(grid, 1, 1, Field::EnglishName);
    m_age = addOwnBox(grid, 1, 3, QString::fromUtf16(AgeBoxName), QStringLiteral("年龄"), 3);
    addFieldBox(grid, 2, 1, Field::NamePinyin);
    m_folder = addOwnBox(grid, 2, 3, QString::fromUtf16(FolderBoxName), QStringLiteral("名片夹"));
    // textChanged, unlike textEdited, also fires when code changes the text, so showFolderName can
    // lead to folderNameChanged too.
    connect(m_folder, &QLineEdit::textChanged, this, &PagePersonal::folderNameChanged);
    EditorBox* birthday = addFieldBox(grid, 3, 1, Field::Birthday);
    // A date stays readable when the window is at its smallest.
    birthday->setMinimumWidth(birthday->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16);
    addFieldBox(grid, 3, 3, Field::Nationality);
    addFieldBox(grid, 4, 1, Field::BloodType);
    addFieldBox(grid, 4, 3, Field::Nickname);
    addFieldBox(grid, 5, 1, Field::IcqNumber);
    addFieldBox(grid, 5, 3, Field::OicqNumber);
    addFieldBox(grid, 6, 1, Field::Hobbies, 2);
    addFieldBox(grid, 7, 1, Field::Specialities, 2);

    // The photo's file name travels with the card but is never shown.
    addHiddenBox(Field::Photo);

    finishPage(outer, grid);
}

void PagePersonal::showAge(const QString& age)
{
    m_age->showText(age);
}

void PagePersonal::showFolderName(const QString& name)
{
    m_folder->showText(name);
}

// The age box follows the mode, while the folder box stays read-only in both. Both are set after
// the base call so that these settings have the last word.
void PagePersonal::setEditable(bool editable)
{
    EditorPageBase::setEditable(editable);
    m_age->setReadOnly(!editable);
    m_folder->setReadOnly(true);
}

} // namespace velmora

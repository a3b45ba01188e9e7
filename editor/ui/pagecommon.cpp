/*
 * Builds the editor page that shows the card's commonly used fields in two columns of copy boxes.
 * The constructor does all the work: it fills the left half, creates three action buttons, then
 * fills the right half around them. The page does not dial or send mail itself; a click leaves it
 * as one of its own signals, for whoever is connected to act on.
 */
#include "editor/ui/editorpages.h"

#include "controls/ui/button.h"
#include "editor/ui/editorhandles.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace velmora {

PageCommon::PageCommon(QWidget* parent)
    : EditorPageBase(EditorPage::Common, parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    QGridLayout* grid = fieldGrid();

    addCopyBox(grid, 0, 0, Field::Name);
    addCopyBox(grid, 1, 0, Field::Sex);
    addCopyBox(grid, 2, 0, Field::EnglishName);
    addCopyBox(grid, 3, 0, Field::NamePinyin);
    addCopyBox(grid, 4, 0, Field::Company);
    addCopyBox(grid, 5, 0, Field::Department);
    addCopyBox(grid, 6, 0, Field::Position);
    addCopyBox(grid, 7, 0, Field::Mobile);

    // The three buttons exist before the right half is filled because rows 1, 2 and 4 there take
    // them as arguments, each after its list button.
    Button* dialPager = smallButton(QString::fromUtf16(editorhandles::dialPagerButton), QStringLiteral("拨"));
    Button* dialTelephone
        = smallButton(QString::fromUtf16(editorhandles::dialTelephoneButton), QStringLiteral("拨"));
    Button* mail = smallButton(QString::fromUtf16(editorhandles::mailButton), QStringLiteral("发"));
    dialPager->setToolTip(QStringLiteral("拨第一个传呼"));
    dialTelephone->setToolTip(QStringLiteral("拨第一个电话"));
    mail->setToolTip(QStringLiteral("给第一个E_MAIL地址发信"));
    // Signal to signal: a click is passed on without the number or address, so the receiver has to
    // find the first entry itself.
    connect(dialPager, &Button::click, this, &PageCommon::dialPagerRequested);
    connect(dialTelephone, &Button::click, this, &PageCommon::dialTelephoneRequested);
    connect(mail, &Button::click, this, &PageCommon::mailRequested);

    addCopyBox(grid, 0, 2, Field::OicqNumber);
    addCopyBox(grid, 1, 2, Field::Pager, { listButton(Field::Pager, true), dialPager });
    addCopyBox(grid, 2, 2, Field::Phone, { listButton(Field::Phone, true), dialTelephone });
    addCopyBox(grid, 3, 2, Field::PostalCode);
    addCopyBox(grid, 4, 2, Field::Email, { listButton(Field::Email, true), mail });
    addCopyBox(grid, 5, 2, Field::MailingAddress);
    addCopyBox(grid, 6, 2, Field::CompanyAddress);

    finishPage(outer, grid);
}

} // namespace velmora

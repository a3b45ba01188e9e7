/*
 * Runs each of the three search dialogs modally on the stack, so it is gone when its function
 * returns.
 */
#include "search/ui/searchwindows.h"

#include "contact/ui/contactmenu.h"
#include "search/ui/birthdaydialog.h"
#include "search/ui/searchdialog.h"
#include "search/ui/zipdialog.h"

namespace velmora {

bool showSearchDialog(
    QWidget* parent, CardStore& store, CardListModel& list, const QString& currentFolder, const QDate& today)
{
    SearchDialog dialog(store, list, currentFolder, today, parent);
    dialog.exec();
    // Asks the dialog itself, which is still alive after exec(), whether a search was completed.
    return dialog.searched();
}

void showZipDialog(QWidget* parent, const QString& appPath)
{
    ZipCodeDialog dialog(appPath, parent);
    dialog.exec();
}

void showBirthdayDialog(QWidget* parent, CardStore& store, ContactMenu* contactMenu, const QDate& today)
{
    // Stays empty without a contact menu. Otherwise the lambda holds the bare pointer, so the menu
    // must live until exec() returns.
    ContactPopup popup;
    if (contactMenu) {
        popup = [contactMenu](const CardRecord& card, const QPoint& pos, QWidget* owner) {
            contactMenu->popupFor(ContactCard::readOnly(card), pos, owner);
        };
    }
    BirthdayDialog dialog(store, today, popup, parent);
    dialog.exec();
}

} // namespace velmora

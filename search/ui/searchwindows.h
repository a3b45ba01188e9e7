#pragma once
// What the main window opens from its menu "查询" and toolbar buttons 9 to 11.

#include <QDate>
#include <QString>

class QWidget;

namespace velmora {

class CardListModel;
class CardStore;
class ContactMenu;

// "查找所需的名片" (Ctrl+S): the caller clears the editor first
// (which also sets its folder box), then passes that box's folder path.
// The matches replace the list's entries; true when a search ran, false when
// the dialog was closed with "关闭".
bool showSearchDialog(QWidget* parent, CardStore& store, CardListModel& list, const QString& currentFolder,
    const QDate& today = QDate::currentDate());

// "邮编和区号查询" (Ctrl+U).
void showZipDialog(QWidget* parent, const QString& appPath);

// "看看今天谁过生日": "联系" shows `contactMenu` (the main window's contact
// menu) for the chosen person's card.
void showBirthdayDialog(
    QWidget* parent, CardStore& store, ContactMenu* contactMenu, const QDate& today = QDate::currentDate());

} // namespace velmora

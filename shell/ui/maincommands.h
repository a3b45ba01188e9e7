#pragma once
// The main window's menus and commands, one typed member each.
//
// Giving an entry its command: one line in MainWindow::connectCommands()
// (shell/ui/mainwindow.cpp), for example
//     on(c.exportList, [this] { exportCards(this, m_store, m_cardList.entries()); });
// or, from any code that holds the window,
//     window.onCommand(window.commands().exportList, [&] { ... });
// onCommand shows a FileError thrown by the handler in a message box, so a
// handler only catches what it reports in its own words. A plain
// connect(..., &QAction::triggered, ...) works too. The entries exist from the window's construction on,
// keep their captions, shortcuts and places, and are never replaced, so a
// connection made once lasts the window's life.
//
// Enabling: MainWindow::updateActions() sets every entry's enabled state from
// the window's state (folder, list, printers). A command whose rule depends on
// more state adds its line there; a handler still checks its own preconditions.
//
// Each action's objectName() is the entry's name in the menu table (tests and
// the input-method menu find entries by it); C++ uses the members.

class QAction;
class QMenu;

namespace velmora {

struct MainCommands
{
    // 文件
    QMenu* fileMenu = nullptr;
    QAction* backupAll = nullptr; // 备份当前所有名片资料
    QAction* restoreBackup = nullptr; // 从备份中恢复名片资料
    QAction* importOldCards = nullptr; // 导入1.8版以前的名片
    QAction* exportAll = nullptr; // 输出-所有名片到文件
    QAction* exportSelected = nullptr; // 输出-选择的名片到文件
    QAction* exportList = nullptr; // 输出-列表中的名片到文件
    QAction* vcardExportSelected = nullptr; // 导出vCard-选择的名片...
    QAction* vcardExportList = nullptr; // 导出vCard-列表中的名片...
    QAction* vcardImport = nullptr; // 导入vCard...
    QAction* printSelected = nullptr; // 打印-所选名片
    QAction* printAll = nullptr; // 打印-所有名片
    QAction* printList = nullptr; // 打印-列表中的名片
    QAction* printLabels = nullptr; // 打印信封标签-列表中选择的名片
    QAction* printPreview = nullptr; // 打印...
    QAction* exit = nullptr; // 关闭维墨拉

    // 名片, also the name list's pop-up menu
    QMenu* cardsMenu = nullptr;
    QAction* newCard = nullptr; // 添加-新名片
    QAction* editCard = nullptr; // 编辑-选择的名片
    QAction* deleteCard = nullptr; // 删除-选择的名片
    QAction* copyNames = nullptr; // 拷贝-所选人的中文名称
    QAction* copyEmails = nullptr; // 拷贝-所选人的E_Mail地址
    QAction* invertSelection = nullptr; // 反向选择列表中的名片
    QAction* selectAll = nullptr; // 全部选中列表中的名片
    QAction* moveCards = nullptr; // 移动到新的名片夹...
    // 联络这个人 and its three submenus; the contact menu fills in their commands.
    QMenu* contactMenu = nullptr;
    QMenu* telephoneMenu = nullptr;
    QMenu* websiteMenu = nullptr;
    QMenu* mailMenu = nullptr;

    // 名片夹, also the folder tree's pop-up menu
    QMenu* folderMenu = nullptr;
    QAction* addFolderBeside = nullptr; // 添加-同一级的名片夹
    QAction* addFolderInside = nullptr; // 添加-下一级的名片夹
    QAction* renameFolder = nullptr; // 更改-名片夹的名称
    QAction* reorganiseFolders = nullptr; // 更改名片夹目录间的分级关系
    QAction* deleteFolder = nullptr; // 删除-这个名片夹
    QAction* collapseAll = nullptr; // 合上-所有名片夹
    QAction* expandAll = nullptr; // 展开-所有名片夹
    QAction* syncFolder = nullptr; // 同步

    // 查询
    QMenu* searchMenu = nullptr;
    QAction* findCards = nullptr; // 查找所需的名片
    QAction* birthdays = nullptr; // 看看今天谁过生日
    QAction* zipCodes = nullptr; // 邮编和区号查询
    QAction* quickFind = nullptr; // Ctrl+F: the find box above the card list (in no menu)

    // 其它
    QMenu* otherMenu = nullptr;
    QMenu* inputMethodMenu = nullptr; // 选择输入中文时的输入法, written by the input-method switcher
    QAction* setPassword = nullptr; // 设置启动保护口令
    QAction* pageSettings = nullptr; // 名片页面设置

    // 帮助
    QMenu* helpMenu = nullptr;
    QAction* manual = nullptr; // 显示软件使用手册
    QAction* tipsAtStart = nullptr; // 起动时显示技巧窗 (checkable)
    QAction* mailAuthor = nullptr; // 给作者写信
    QAction* website = nullptr; // 访问软件的网站
    QAction* about = nullptr; // 关于 维墨拉...

    // The details list's pop-up menu: on the bar, hidden; the editor owns it.
    QMenu* detailsMenu = nullptr;
};

} // namespace velmora

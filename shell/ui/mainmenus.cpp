// The menu bar of the main window, built from one table. Each row names the
// member of MainCommands that holds the entry; the entry's objectName is its
// name in the table.

#include "shell/ui/mainwindow.h"

#include "editor/ui/cardeditor.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <vector>

namespace velmora {

namespace {

// Turns a flat list of rows into nested menus. createMenus() walks MenuTable once from top to
// bottom, and the kind of each row tells it to open a menu, close one, or add to the one now open.
// Nesting lies only in the order of the rows, followed with a stack of open menus, so moving a row
// can change its parent. What is created goes into m_commands through the rows' pointers to
// members, and the steps after the loop use members the loop has filled.
enum class Kind { Menu, Submenu, EndSubmenu, Entry, Separator };

// menu is set in Menu and Submenu rows and action in Entry rows; the pointer a kind does not use
// stays null. createMenus() writes through menu without a check, so a Menu or Submenu row must
// have one.
struct Row
{
    Kind kind;
    QMenu* MainCommands::*menu;
    QAction* MainCommands::*action;
    const char* name;
    const char16_t* caption;
    QKeyCombination key;
};

// Default-constructed, this holds Qt::Key_unknown without modifiers, so it equals none of the
// shortcuts in the table.
constexpr QKeyCombination NoKey {};
using C = MainCommands;

constexpr Row menu(QMenu* C::*m, const char* name, const char16_t* caption)
{
    return { Kind::Menu, m, nullptr, name, caption, NoKey };
}
// Needs an open menu above it in the table and its own EndSubmenu below; without that, the rows
// that follow would land inside the submenu.
constexpr Row submenu(QMenu* C::*m, const char* name, const char16_t* caption)
{
    return { Kind::Submenu, m, nullptr, name, caption, NoKey };
}
// With a null member pointer the entry still appears in its menu, but it can be reached only by
// its object name or its place there.
constexpr Row entry(QAction* C::*a, const char* name, const char16_t* caption, QKeyCombination key = NoKey)
{
    return { Kind::Entry, nullptr, a, name, caption, key };
}
// Can share its name with the enumerator because Kind is a scoped enum.
constexpr Row EndSubmenu { Kind::EndSubmenu, nullptr, nullptr, "", u"", NoKey };
constexpr Row Sep { Kind::Separator, nullptr, nullptr, "", u"", NoKey };

// The first row must be a menu, as the other kinds use the top of the stack. The two EndSubmenu
// rows in a row after "MnuComEmail" close first "MnuEMail", then "MnuHi" around it.
const Row MenuTable[] = {
    menu(&C::fileMenu, "MnuFile", u"文件"),
    entry(&C::backupAll, "MnuBakAllCards", u"备份当前所有名片资料"),
    entry(&C::restoreBackup, "MnuGetAllCards", u"从备份中恢复名片资料"),
    Sep,
    entry(&C::importOldCards, "MnuInput18", u"导入1.8版以前的名片"),
    Sep,
    entry(&C::exportAll, "MnuOutputAllToTXt", u"输出-所有名片到文件"),
    entry(&C::exportSelected, "MNuOutputSelCardstofile", u"输出-选择的名片到文件"),
    entry(&C::exportList, "MnuOutputCurToTxt", u"输出-列表中的名片到文件"),
    Sep,
    entry(&C::vcardExportSelected, "MnuExportVcardSel", u"导出vCard-选择的名片..."),
    entry(&C::vcardExportList, "MnuExportVcardList", u"导出vCard-列表中的名片..."),
    entry(&C::vcardImport, "MnuImportVcard", u"导入vCard..."),
    Sep,
    entry(&C::printSelected, "MnuPrintSelCards", u"打印-所选名片"),
    entry(&C::printAll, "MnuPrintAllCards", u"打印-所有名片"),
    entry(&C::printList, "MnuPrintCurCards", u"打印-列表中的名片"),
    entry(&C::printLabels, "MNuXingFeng", u"打印信封标签-列表中选择的名片"),
    Sep,
    entry(&C::printPreview, "MnuPrnPreView", u"打印...", Qt::CTRL | Qt::Key_P),
    Sep,
    entry(&C::exit, "MnuExit", u"关闭维墨拉"),

    menu(&C::cardsMenu, "MNuCards", u"名片"),
    entry(&C::newCard, "MnuNewCards", u"添加-新名片", Qt::CTRL | Qt::Key_Insert),
    Sep,
    entry(&C::editCard, "MnuEditCards", u"编辑-选择的名片"),
    entry(&C::deleteCard, "MnuDelCards", u"删除-选择的名片", Qt::CTRL | Qt::Key_D),
    Sep,
    entry(&C::copyNames, "MnuCopyCName", u"拷贝-所选人的中文名称"),
    entry(&C::copyEmails, "MnuCopyEmail", u"拷贝-所选人的E_Mail地址"),
    Sep,
    entry(&C::invertSelection, "MnufSelall", u"反向选择列表中的名片"),
    entry(&C::selectAll, "MnuSelall", u"全部选中列表中的名片"),
    Sep,
    entry(&C::moveCards, "MnuGoGroup", u"移动到新的名片夹..."),
    Sep,
    submenu(&C::contactMenu, "MnuHi", u"联络这个人"),
    submenu(&C::telephoneMenu, "MnuTele", u"打电话"),
    entry(nullptr, "MnuPTele", u"私人电话"),
    entry(nullptr, "MnuComTele", u"公司电话"),
    entry(nullptr, "MnuPBP", u"私人BP"),
    entry(nullptr, "MnuPPalm", u"私人手机"),
    EndSubmenu,
    submenu(&C::websiteMenu, "MnuwWW", u"访问网站"),
    entry(nullptr, "MnuPWWW", u"个人主页"),
    entry(nullptr, "MnuComWWW", u"公司主页"),
    EndSubmenu,
    submenu(&C::mailMenu, "MnuEMail", u"发E_MAIL"),
    entry(nullptr, "MnuPemail", u"私人MAIL"),
    entry(nullptr, "MnuComEmail", u"公司MAIL"),
    EndSubmenu,
    EndSubmenu,

    menu(&C::folderMenu, "MnuGroupMan", u"名片夹"),
    entry(&C::addFolderBeside, "MnuAddGroup", u"添加-同一级的名片夹", QKeyCombination(Qt::Key_F5)),
    entry(&C::addFolderInside, "MnuAddSubGroup", u"添加-下一级的名片夹", QKeyCombination(Qt::Key_F6)),
    Sep,
    entry(&C::renameFolder, "MnuModifyName", u"更改-名片夹的名称", QKeyCombination(Qt::Key_F7)),
    Sep,
    entry(&C::reorganiseFolders, "MnuModifyGroup", u"更改名片夹目录间的分级关系"),
    Sep,
    entry(&C::deleteFolder, "MnuDelCardGroup", u"删除-这个名片夹", QKeyCombination(Qt::Key_F8)),
    Sep,
    entry(&C::collapseAll, "MnuExFalse", u"合上-所有名片夹"),
    entry(&C::expandAll, "MnuExTrue", u"展开-所有名片夹"),
    Sep,
    entry(&C::syncFolder, "MnuSync", u"同步"),

    menu(&C::searchMenu, "MnuSearch", u"查询"),
    entry(&C::findCards, "MnuFindCards", u"查找所需的名片", Qt::CTRL | Qt::Key_S),
    entry(&C::birthdays, "MnuBirthday", u"看看今天谁过生日"),
    Sep,
    entry(&C::zipCodes, "MnuZip", u"邮编和区号查询", Qt::CTRL | Qt::Key_U),

    menu(&C::otherMenu, "MnuOther", u"其它"),
    submenu(&C::inputMethodMenu, "MnuAllInput", u"选择输入中文时的输入法"),
    entry(nullptr, "MnuInput0", u"当前计算机内的所有输入法"),
    EndSubmenu,
    entry(&C::setPassword, "MnuSetPw", u"设置启动保护口令"),
    Sep,
    entry(&C::pageSettings, "MnuTabsSet", u"名片页面设置"),

    menu(&C::helpMenu, "MnuHelp", u"帮助"),
    entry(&C::manual, "MnuHelpBook", u"显示软件使用手册", QKeyCombination(Qt::Key_F1)),
    entry(&C::tipsAtStart, "MnuTip", u"起动时显示技巧窗"),
    Sep,
    entry(&C::mailAuthor, "MnuMail", u"给作者写信"),
    entry(&C::website, "MnuMyWeb", u"访问软件的网站"),
    Sep,
    entry(&C::about, "MnuAbout", u"关于 维墨拉...", Qt::CTRL | Qt::Key_A),
};

} // namespace

// Needs m_editor to exist already, for its details menu. A second call would add all the menus
// again and point m_commands at the new ones.
void MainWindow::createMenus()
{
    QMenuBar* bar = menuBar();
    std::vector<QMenu*> open; // the menu being filled and its parents
    for (const Row& row : MenuTable) {
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromUtf16(row.caption);
        switch (row.kind) {
        case Kind::Menu:
        case Kind::Submenu: {
            QMenu* m = row.kind == Kind::Menu ? bar->addMenu(caption) : open.back()->addMenu(caption);
            // A top-level menu ends the one before it, so the table has no closing row for it.
            if (row.kind == Kind::Menu)
                open.clear();
            m->setObjectName(name);
            // A parent menu's actions() lists a submenu as this action, so a search by name there
            // needs the name on it too.
            m->menuAction()->setObjectName(name);
            m_commands.*row.menu = m;
            // At "MnuPTele" the stack holds cardsMenu, contactMenu and telephoneMenu, and the
            // entry goes to the last.
            open.push_back(m);
            break;
        }
        case Kind::EndSubmenu:
            open.pop_back();
            break;
        case Kind::Separator:
            open.back()->addSeparator();
            break;
        case Kind::Entry: {
            QAction* a = open.back()->addAction(caption);
            a->setObjectName(name);
            if (row.key != NoKey)
                a->setShortcut(QKeySequence(row.key));
            // Applying a null pointer to member is undefined behaviour, and entries such as
            // "MnuPTele" have one.
            if (row.action)
                m_commands.*row.action = a;
            break;
        }
        }
    }
    m_commands.tipsAtStart->setCheckable(true);
    // The input methods' heading is a label, never a command.
    m_commands.inputMethodMenu->actions().constFirst()->setEnabled(false);

    // The details list's pop-up menu lives on the bar, hidden from it. The
    // editor owns it with its two entries; the bar only carries it.
    QMenu* details = m_editor->detailsMenu();
    details->setTitle(QStringLiteral("poplvcards"));
    // This overload inserts an existing menu without taking ownership, unlike addMenu(caption)
    // above, which creates the menu as a child of the bar.
    bar->addMenu(details);
    m_commands.detailsMenu = details;
}

} // namespace velmora

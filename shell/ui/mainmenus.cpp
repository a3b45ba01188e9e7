// The menu bar of the main window. Every entry is a QAction named after the
// entry, so the parts that own the commands find it with action(name).

#include "shell/ui/mainwindow.h"

#include "editor/ui/cardeditor.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace velmora {

namespace {

struct Entry
{
    const char* name;     // empty: a separator
    const char16_t* caption;
    QKeyCombination key;
};

constexpr QKeyCombination NoKey{};

QAction* addEntry(QMenu* menu, const char* name, const QString& caption, QKeyCombination key = NoKey)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    if (key != NoKey)
        a->setShortcut(QKeySequence(key));
    return a;
}

void addEntries(QMenu* menu, std::initializer_list<Entry> entries)
{
    for (const Entry& e : entries) {
        if (!*e.name)
            menu->addSeparator();
        else
            addEntry(menu, e.name, QString::fromUtf16(e.caption), e.key);
    }
}

QMenu* addMenu(QWidget* owner, QMenu* parent, QMenuBar* bar, const char* name, const char16_t* caption)
{
    QMenu* m = parent ? parent->addMenu(QString::fromUtf16(caption)) : new QMenu(QString::fromUtf16(caption), owner);
    if (bar)
        bar->addMenu(m);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
}

constexpr Entry Sep{"", u"", NoKey};

} // namespace

void MainWindow::createMenus()
{
    QMenuBar* bar = menuBar();

    QMenu* file = addMenu(this, nullptr, bar, "MnuFile", u"文件");
    addEntries(file, {
        {"MnuBakAllCards", u"备份当前所有名片资料", NoKey},
        {"MnuGetAllCards", u"从备份中恢复名片资料", NoKey},
        Sep,
        {"MnuInput18", u"导入1.8版以前的名片", NoKey},
        Sep,
        {"MnuOutputAllToTXt", u"输出-所有名片到文件", NoKey},
        {"MNuOutputSelCardstofile", u"输出-选择的名片到文件", NoKey},
        {"MnuOutputCurToTxt", u"输出-列表中的名片到文件", NoKey},
        Sep,
        {"MnuExportVcardSel", u"导出vCard-选择的名片...", NoKey},
        {"MnuExportVcardList", u"导出vCard-列表中的名片...", NoKey},
        {"MnuImportVcard", u"导入vCard...", NoKey},
        Sep,
        {"MnuPrintSelCards", u"打印-所选名片", NoKey},
        {"MnuPrintAllCards", u"打印-所有名片", NoKey},
        {"MnuPrintCurCards", u"打印-列表中的名片", NoKey},
        {"MNuXingFeng", u"打印信封标签-列表中选择的名片", NoKey},
        Sep,
        {"MnuPrnPreView", u"打印...", Qt::CTRL | Qt::Key_P},
        Sep,
        {"MnuExit", u"关闭维墨拉", NoKey},
    });

    QMenu* cards = addMenu(this, nullptr, bar, "MNuCards", u"名片");
    addEntries(cards, {
        {"MnuNewCards", u"添加-新名片", Qt::CTRL | Qt::Key_Insert},
        Sep,
        {"MnuEditCards", u"编辑-选择的名片", NoKey},
        {"MnuDelCards", u"删除-选择的名片", Qt::CTRL | Qt::Key_D},
        Sep,
        {"MnuCopyCName", u"拷贝-所选人的中文名称", NoKey},
        {"MnuCopyEmail", u"拷贝-所选人的E_Mail地址", NoKey},
        Sep,
        {"MnufSelall", u"反向选择列表中的名片", NoKey},
        {"MnuSelall", u"全部选中列表中的名片", NoKey},
        Sep,
        {"MnuGoGroup", u"移动到新的名片夹...", NoKey},
        Sep,
    });
    QMenu* hi = addMenu(this, cards, nullptr, "MnuHi", u"联络这个人");
    QMenu* tele = addMenu(this, hi, nullptr, "MnuTele", u"打电话");
    addEntries(tele, {
        {"MnuPTele", u"私人电话", NoKey},
        {"MnuComTele", u"公司电话", NoKey},
        {"MnuPBP", u"私人BP", NoKey},
        {"MnuPPalm", u"私人手机", NoKey},
    });
    QMenu* www = addMenu(this, hi, nullptr, "MnuwWW", u"访问网站");
    addEntries(www, {
        {"MnuPWWW", u"个人主页", NoKey},
        {"MnuComWWW", u"公司主页", NoKey},
    });
    QMenu* mail = addMenu(this, hi, nullptr, "MnuEMail", u"发E_MAIL");
    addEntries(mail, {
        {"MnuPemail", u"私人MAIL", NoKey},
        {"MnuComEmail", u"公司MAIL", NoKey},
    });

    QMenu* groups = addMenu(this, nullptr, bar, "MnuGroupMan", u"名片夹");
    addEntries(groups, {
        {"MnuAddGroup", u"添加-同一级的名片夹", Qt::Key_F5},
        {"MnuAddSubGroup", u"添加-下一级的名片夹", Qt::Key_F6},
        Sep,
        {"MnuModifyName", u"更改-名片夹的名称", Qt::Key_F7},
        Sep,
        {"MnuModifyGroup", u"更改名片夹目录间的分级关系", NoKey},
        Sep,
        {"MnuDelCardGroup", u"删除-这个名片夹", Qt::Key_F8},
        Sep,
        {"MnuExFalse", u"合上-所有名片夹", NoKey},
        {"MnuExTrue", u"展开-所有名片夹", NoKey},
    });

    QMenu* search = addMenu(this, nullptr, bar, "MnuSearch", u"查询");
    addEntries(search, {
        {"MnuFindCards", u"查找所需的名片", Qt::CTRL | Qt::Key_S},
        {"MnuBirthday", u"看看今天谁过生日", NoKey},
        Sep,
        {"MnuZip", u"邮编和区号查询", Qt::CTRL | Qt::Key_U},
    });

    QMenu* other = addMenu(this, nullptr, bar, "MnuOther", u"其它");
    QMenu* inputs = addMenu(this, other, nullptr, "MnuAllInput", u"选择输入中文时的输入法");
    QAction* heading = addEntry(inputs, "MnuInput0", QStringLiteral("当前计算机内的所有输入法"));
    heading->setEnabled(false);
    addEntries(other, {
        {"MnuSetPw", u"设置启动保护口令", NoKey},
        Sep,
        {"MnuTabsSet", u"名片页面设置", NoKey},
    });

    QMenu* help = addMenu(this, nullptr, bar, "MnuHelp", u"帮助");
    addEntries(help, {
        {"MnuHelpBook", u"显示软件使用手册", Qt::Key_F1},
        {"MnuTip", u"起动时显示技巧窗", NoKey},
        Sep,
        {"MnuMail", u"给作者写信", NoKey},
        {"MnuMyWeb", u"访问软件的网站", NoKey},
        Sep,
        {"MnuAbout", u"关于 维墨拉...", Qt::CTRL | Qt::Key_A},
    });

    // Every entry by name, submenus included; the details menu last.
    std::function<void(QMenu*)> collect = [&](QMenu* m) {
        m_menus.insert(m->objectName(), m);
        for (QAction* a : m->actions()) {
            if (a->isSeparator())
                continue;
            if (a->menu())
                collect(a->menu());
            else if (!a->objectName().isEmpty())
                m_actions.insert(a->objectName(), a);
        }
    };
    for (QMenu* m : {file, cards, groups, search, other, help})
        collect(m);
    action(QStringLiteral("MnuTip"))->setCheckable(true);

    // The details list's pop-up menu lives on the bar, hidden from it. The
    // editor owns it with its two entries; the bar only carries it.
    if (QMenu* details = m_editor ? m_editor->detailsMenu() : nullptr) {
        details->setTitle(QStringLiteral("poplvcards"));
        bar->addMenu(details);
        m_menus.insert(QStringLiteral("MNuPopLvcards"), details);
        for (QAction* a : details->actions())
            if (!a->objectName().isEmpty())
                m_actions.insert(a->objectName(), a);
    } else {
        QMenu* pop = addMenu(this, nullptr, bar, "MNuPopLvcards", u"poplvcards");
        addEntries(pop, {
            {"MnuCopyContent", u"拷贝此条信息的内容", NoKey},
            {"MnuCopyTitle", u"拷贝此条信息的标题", NoKey},
        });
        m_menus.insert(pop->objectName(), pop);
        for (QAction* a : pop->actions())
            m_actions.insert(a->objectName(), a);
    }
}

QAction* MainWindow::action(const QString& name) const
{
    if (QAction* a = m_actions.value(name))
        return a;
    // Entries that other parts write into the menus later (the input methods).
    for (const QMenu* m : m_menus)
        for (QAction* a : m->actions())
            if (a->objectName() == name && !a->menu())
                return a;
    // A submenu's own entry ("MnuHi") by the same name.
    const QMenu* m = menu(name);
    return m ? m->menuAction() : nullptr;
}

QMenu* MainWindow::menu(const QString& name) const { return m_menus.value(name); }

} // namespace velmora

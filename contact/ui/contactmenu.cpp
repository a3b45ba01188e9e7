/*
 * Builds the tree of contact entries and passes a triggered one to performContactEntry() with a
 * card and a parent window. Object names join the two halves: createMenu() names the actions, and
 * the constructor recognises them by contactEntryOf() and connects them. The card is asked for
 * when an entry is chosen, unless runWithCard() has set another one for the length of its call.
 */
#include "contact/ui/contactmenu.h"

#include <QAction>
#include <QMenu>

namespace velmora {

namespace {

QMenu* subMenu(QMenu* parent, const QString& name, const QString& title)
{
    QMenu* m = parent->addMenu(title);
    m->setObjectName(name);
    // The menu and its action are separate objects, so each needs the name to be found by it.
    m->menuAction()->setObjectName(name);
    return m;
}

void addEntry(QMenu* menu, ContactEntry entry, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(contactEntryName(entry));
}

// The actions of a menu and of its submenus.
QList<QAction*> allActions(QMenu* menu)
{
    // Depth first: an action that opens a submenu is listed too, just ahead of that submenu's
    // actions.
    QList<QAction*> out;
    for (QAction* a : menu->actions()) {
        out << a;
        if (a->menu())
            out << allActions(a->menu());
    }
    return out;
}

} // namespace

QMenu* ContactMenu::createMenu(QWidget* parent)
{
    auto* hi = new QMenu(QStringLiteral("联络这个人"), parent);
    hi->setObjectName(QStringLiteral("MnuHi"));
    hi->menuAction()->setObjectName(QStringLiteral("MnuHi"));

    QMenu* tele = subMenu(hi, QStringLiteral("MnuTele"), QStringLiteral("打电话"));
    addEntry(tele, ContactEntry::PrivateTelephone, QStringLiteral("私人电话"));
    addEntry(tele, ContactEntry::CompanyTelephone, QStringLiteral("公司电话"));
    addEntry(tele, ContactEntry::PrivatePager, QStringLiteral("私人BP"));
    addEntry(tele, ContactEntry::PrivateMobile, QStringLiteral("私人手机"));

    QMenu* www = subMenu(hi, QStringLiteral("MnuwWW"), QStringLiteral("访问网站"));
    addEntry(www, ContactEntry::PrivateHomePage, QStringLiteral("个人主页"));
    addEntry(www, ContactEntry::CompanyHomePage, QStringLiteral("公司主页"));

    QMenu* mail = subMenu(hi, QStringLiteral("MnuEMail"), QStringLiteral("发E_MAIL"));
    addEntry(mail, ContactEntry::PrivateMail, QStringLiteral("私人MAIL"));
    addEntry(mail, ContactEntry::CompanyMail, QStringLiteral("公司MAIL"));
    return hi;
}

// The menu is the QObject parent, so this object and its connections go when the menu is deleted.
ContactMenu::ContactMenu(QMenu* menu, QWidget* owner, CardSource editorCard)
    : QObject(menu)
    , m_menu(menu)
    , m_owner(owner)
    , m_editorCard(std::move(editorCard))
{
    for (QAction* a : allActions(menu)) {
        const std::optional<ContactEntry> entry = contactEntryOf(a);
        if (!entry)
            continue;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, e = *entry] { perform(e); });
    }
}

void ContactMenu::popupFor(const ContactCard& card, const QPoint& globalPos, QWidget* owner)
{
    // exec() blocks, and a chosen action triggers before it returns, so perform() still sees the
    // override. A non-blocking popup() would lose it.
    runWithCard(
        card, [this, globalPos] { m_menu->exec(globalPos); }, owner);
}

void ContactMenu::runWithCard(const ContactCard& card, const std::function<void()>& work, QWidget* owner)
{
    // Saved and restored, so a nested use gives the outer card back.
    std::optional<ContactCard> previous = std::exchange(m_override, card);
    // A null owner replaces an outer one too: perform() then falls back to m_owner, not to the
    // outer call's window.
    QWidget* previousOwner = std::exchange(m_overrideOwner, owner);
    work();
    m_override = std::move(previous);
    m_overrideOwner = previousOwner;
}

ContactCard ContactMenu::currentCard() const
{
    // The override wins; with neither an override nor a callback the card is an empty one.
    if (m_override)
        return *m_override;
    return m_editorCard ? m_editorCard() : ContactCard();
}

void ContactMenu::perform(ContactEntry entry)
{
    QWidget* owner = m_override && m_overrideOwner ? m_overrideOwner : m_owner;
    performContactEntry(entry, currentCard(), owner);
}

} // namespace velmora

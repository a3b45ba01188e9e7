#pragma once
// The contact menu "联络这个人": its entries act on the editor's card,
// except while popupFor() shows it for another card, such as the person chosen
// in the birthday list.

#include "contact/ui/contactactions.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace velmora {

class ContactMenu final : public QObject
{
    Q_OBJECT
public:
    using CardSource = std::function<ContactCard()>;

    // Builds the menu with its submenus "打电话", "访问网站" and "发E_MAIL" and
    // the eight entries, each action named by contactEntryName().
    static QMenu* createMenu(QWidget* parent);

    // Wires the entries found in `menu` and its submenus by their objectNames.
    // `editorCard` gives the editor's card at the time an entry is chosen;
    // `owner` is the parent of what the entries open.
    ContactMenu(QMenu* menu, QWidget* owner, CardSource editorCard);

    QMenu* menu() const { return m_menu; }

    // Shows the menu as a pop-up at the global position; an entry chosen, and
    // whatever it opens, acts on `card`. Returns when all of it has closed.
    void popupFor(const ContactCard& card, const QPoint& globalPos, QWidget* owner);
    // Runs `work` with `card` as the contact card (what popupFor does around
    // the menu; tests trigger actions inside it).
    void runWithCard(const ContactCard& card, const std::function<void()>& work, QWidget* owner = nullptr);

    // The card the entries act on now.
    ContactCard currentCard() const;
    // Carries out an entry on the current card.
    void perform(ContactEntry entry);

private:
    QMenu* m_menu;
    QWidget* m_owner;
    CardSource m_editorCard;
    std::optional<ContactCard> m_override;
    QWidget* m_overrideOwner = nullptr;
};

} // namespace velmora

/*
 * Finds an icon for a role by asking one source after another and taking the first that answers.
 * The order matters: the program's own picture wins over the drawn persons, and those are settled
 * before the fallback table is consulted. The theme and the style are asked on each call that gets
 * that far, so a later call follows a change of either. An unknown role gives a null icon.
 */
#include "shell/ui/shellicons.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "platform/ui/icons.h"

namespace velmora {

namespace {

// The two substitutes for one role. The theme name is a bare pointer, which holds because the
// table is filled with string literals.
struct Fallback
{
    const char* theme;
    QStyle::StandardPixmap standard;
};

const QHash<QString, Fallback>& fallbacks()
{
    // Built at the first call and kept, so the iterators shellIcon compares come from the same
    // table.
    static const QHash<QString, Fallback> table {
        { QStringLiteral("folder"), { "folder", QStyle::SP_DirClosedIcon } },
        { QStringLiteral("folder-open"), { "folder-open", QStyle::SP_DirOpenIcon } },
        { QStringLiteral("app"), { "x-office-address-book", QStyle::SP_DesktopIcon } },
        { QStringLiteral("new"), { "contact-new", QStyle::SP_FileIcon } },
        { QStringLiteral("edit"), { "document-edit", QStyle::SP_FileDialogDetailedView } },
        { QStringLiteral("delete"), { "edit-delete", QStyle::SP_TrashIcon } },
        { QStringLiteral("all"), { "view-list-details", QStyle::SP_FileDialogListView } },
        { QStringLiteral("groups"), { "folder-new", QStyle::SP_FileDialogNewFolder } },
        { QStringLiteral("find"), { "edit-find", QStyle::SP_FileDialogContentsView } },
        { QStringLiteral("zip"), { "mail-message", QStyle::SP_DriveNetIcon } },
        { QStringLiteral("birthday"), { "x-office-calendar", QStyle::SP_FileDialogInfoView } },
        { QStringLiteral("contact"), { "call-start", QStyle::SP_ComputerIcon } },
        { QStringLiteral("password"), { "dialog-password", QStyle::SP_MessageBoxWarning } },
        { QStringLiteral("minimize"), { "window-minimize", QStyle::SP_TitleBarMinButton } },
        { QStringLiteral("help"), { "help-contents", QStyle::SP_DialogHelpButton } },
    };
    return table;
}

// A small person for the card lists, blue for a man and red for a woman.
QIcon personIcon(bool man)
{
    QPixmap pm(16, 16);
    // A new pixmap has undefined contents, so it must be cleared before the figure is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = man ? QColor(40, 90, 190) : QColor(200, 60, 90);
    p.setPen(c.darker(130));
    p.setBrush(c);
    p.drawEllipse(QRectF(5, 1, 6, 6));
    p.drawRoundedRect(QRectF(2.5, 8, 11, 7), 3, 3);
    return QIcon(pm);
}

} // namespace

QIcon shellIcon(const QString& role)
{
    const QIcon own = velmoraIcon(role);
    if (!own.isNull())
        return own;
    // These two roles have no row in the table and would otherwise end as a null icon.
    if (role == u"man" || role == u"woman")
        return personIcon(role == u"man");
    const auto it = fallbacks().constFind(role);
    if (it == fallbacks().constEnd())
        return {};
    const QString theme = QIcon::themeName();
    // "hicolor" is the bare fallback theme of the desktop icon standard, so with it, or with no
    // theme, the style's icon is used directly.
    if (!theme.isEmpty() && theme != u"hicolor") {
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(it->theme));
        if (!themed.isNull())
            return themed;
    }
    return QApplication::style()->standardIcon(it->standard);
}

} // namespace velmora

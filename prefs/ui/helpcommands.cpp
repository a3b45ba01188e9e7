#include "prefs/ui/helpcommands.h"

#include "contact/desktopopen.h"
#include "platform/datafiles.h"
#include "platform/paths.h"
#include "platform/ui/messages.h"
#include "prefs/settingkeys.h"

#include <QAction>
#include <QDir>
#include <QUrl>

namespace velmora {

QString manualPath(const QString& appPath)
{
    const QString help = withSlash(findCaseInsensitive(withSlash(appPath), QStringLiteral("help")));
    return findCaseInsensitive(help, QStringLiteral("index.htm"));
}

void openManual(const QString& appPath, QWidget* parent)
{
    const QString page = manualPath(appPath);
    if (!isRegularFile(page)) {
        messages::warning(parent,
            QStringLiteral("找不到使用手册：“%1”不存在或不是普通文件。请重新安装本程序。")
                .arg(QDir::toNativeSeparators(page)));
        return;
    }
    // Handed over as a page to show, never as a program to run, even when it
    // carries an execute bit (copied from a FAT stick). A page the desktop
    // cannot show gives no message of ours.
    openOnDesktop(QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded));
}

void initTipsEntry(QAction* entry, const Settings& settings)
{
    entry->setCheckable(true);
    entry->setChecked(prefs::tipsMenuChecked(settings));
}

void toggleTipsEntry(QAction* entry, Settings& settings)
{
    // A checkable entry has flipped its mark already when triggered.
    if (prefs::setShowTipsAtStartup(settings, entry->isChecked()))
        return;
    entry->setChecked(!entry->isChecked());
    messages::warning(qobject_cast<QWidget*>(entry->parent()), settings.writeFailure());
}

} // namespace velmora

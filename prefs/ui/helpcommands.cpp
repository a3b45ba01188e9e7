#include "prefs/ui/helpcommands.h"

#include "contact/desktopopen.h"
#include "platform/paths.h"
#include "platform/ui/messages.h"
#include "prefs/settingkeys.h"

#include <QAction>

namespace velmora {

QString manualPath(const QString& appPath)
{
    const QString help = withSlash(findCaseInsensitive(withSlash(appPath), QStringLiteral("help")));
    return findCaseInsensitive(help, QStringLiteral("index.htm"));
}

void openManual(const QString& appPath)
{
    // A manual the desktop cannot open gives no message of ours.
    openOnDesktop(manualPath(appPath));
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

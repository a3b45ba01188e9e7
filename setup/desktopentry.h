#pragma once
// The freedesktop menu entry of an installed program: a ".desktop" file in the
// user's applications folder and its icon in the user's hicolor theme.

#include <QMap>
#include <QString>
#include <QStringList>

namespace velmora {

struct DesktopEntry
{
    QString id; // file name without ".desktop", also the icon's name
    QString name;
    QString genericName;
    QString comment;
    QString program; // absolute path of the executable
    QString workingDir;
    QString categories; // "Office;ContactManagement;"
};

// The file's text (UTF-8, as the format wants).
QString desktopEntryText(const DesktopEntry& entry);
// One argument of an Exec line, quoted where the format asks for it.
QString execArgument(const QString& argument);

// Writes <dataHome>/applications/<id>.desktop and the icons as
// <dataHome>/icons/hicolor/<N>x<N>/apps/<id>.png. Gives the files written; on
// a failure false with the reason in `error`.
bool installDesktopEntry(const DesktopEntry& entry, const QString& dataHome,
    const QMap<int, QString>& iconFiles, QStringList* written, QString* error);

} // namespace velmora

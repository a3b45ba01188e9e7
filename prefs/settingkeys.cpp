#include "prefs/settingkeys.h"

#include <QStringList>

namespace velmora::prefs {

QStringList editorPageNames()
{
    return { QStringLiteral("个人"), QStringLiteral("个人-联络"), QStringLiteral("单位"),
        QStringLiteral("单位-联络"), QStringLiteral("备注"), QStringLiteral("列表查看"),
        QStringLiteral("常用项目") };
}

bool showTipsAtStartup(const Settings& s)
{
    // A value that is no number counts as 0, as a number conversion of it gives.
    return readInt(s, ShowTipsAtStartup, 0) != 0;
}

bool tipsMenuChecked(const Settings& s)
{
    return readInt(s, ShowTipsAtStartup, 0) == 1;
}

bool setShowTipsAtStartup(Settings& s, bool on)
{
    return writeInt(s, ShowTipsAtStartup, on ? 1 : 0);
}

} // namespace velmora::prefs

#include "platform/ui/uifont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace velmora {

void preferCjkFont(QApplication& app)
{
    QFont f = app.font();
    if (QFontDatabase::writingSystems(f.family()).contains(QFontDatabase::SimplifiedChinese))
        return;
    static const QStringList candidates { QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Micro Hei") };
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : candidates) {
        if (!installed.contains(family))
            continue;
        QStringList families = f.families();
        families.prepend(family);
        f.setFamilies(families);
        app.setFont(f);
        return;
    }
}

QFont boldFromRegularFace(QFont font)
{
    font.setBold(true);
    font.setStyleName(QStringLiteral("Regular"));
    return font;
}

} // namespace velmora

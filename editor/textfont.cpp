/*
 * Puts the first installed family of a short preference list in front of a widget's font families.
 */
#include "editor/textfont.h"

#include <QFont>
#include <QFontDatabase>
#include <QWidget>

namespace velmora {

void preferCjkFont(QWidget* widget)
{
    static const QStringList candidates { QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Micro Hei") };
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : candidates) {
        if (!installed.contains(family))
            continue;
        // Working on a copy of the widget's font keeps its size and style, and the former families
        // stay behind the new one as fallbacks.
        QFont f = widget->font();
        QStringList families = f.families();
        families.prepend(family);
        f.setFamilies(families);
        widget->setFont(f);
        return;
    }
}

} // namespace velmora

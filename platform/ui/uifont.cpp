#include "platform/ui/uifont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>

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

namespace {
// The name the CJK families (Noto Sans CJK, Source Han Sans, WenQuanYi) give
// their regular face. Asked for by name, it is taken at any weight.
const QString RegularFace = QStringLiteral("Regular");
} // namespace

QFont boldFromRegularFace(QFont font)
{
    font.setBold(true);
    font.setStyleName(RegularFace);
    return font;
}

void keepBoldToRegularFace(QWidget* widget)
{
    QFont font = widget->font();
    if (font.styleName() == RegularFace)
        return;
    font.setStyleName(RegularFace);
    widget->setFont(font);
}

} // namespace velmora

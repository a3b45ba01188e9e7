#include "platform/ui/uifont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>

#include <clocale>
#include <cstdlib>
#include <string>
#include <system_error>

#include <fontconfig/fontconfig.h>

namespace velmora {

// The font database Qt fills asks fontconfig for its default configuration,
// which is then read already.
FontConfigurationReader::FontConfigurationReader()
{
    // fontconfig reads the environment and the number locale, both of which
    // the application's constructor changes meanwhile: it sets the locale
    // (set here first, so that changes nothing) and on X11 takes
    // DESKTOP_STARTUP_ID out of the environment. Moved to the end, that
    // entry goes without shifting another past a reader.
    std::setlocale(LC_ALL, "");
    if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) {
        const std::string value = id;
        ::unsetenv("DESKTOP_STARTUP_ID");
        ::setenv("DESKTOP_STARTUP_ID", value.c_str(), 1);
    }
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: Qt reads the configuration when it needs it.
    }
}

FontConfigurationReader::~FontConfigurationReader()
{
    wait();
}

void FontConfigurationReader::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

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

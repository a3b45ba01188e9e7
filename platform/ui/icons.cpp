#include "platform/ui/icons.h"

#include <QFile>

#include <iterator>
#include <mutex>
#include <utility>

// The resource lives in a static library: it has to be named once to be linked in.
static void initVelmoraIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace velmora {

namespace {

struct IconEntry
{
    const char16_t* name;
    const char16_t* theme;  // freedesktop name, or empty
};

constexpr IconEntry kIcons[] = {
    {u"new-card", u"contact-new"},
    {u"edit-card", u"document-edit"},
    {u"delete-card", u"edit-delete"},
    {u"load-all", u"view-refresh"},
    {u"groups", u"folder-new"},
    {u"search", u"edit-find"},
    {u"zip-lookup", u""},
    {u"birthday", u""},
    {u"contact", u"call-start"},
    {u"password", u"dialog-password"},
    {u"minimise", u"window-minimize"},
    {u"help", u"help-contents"},
    {u"app", u""},
    {u"about", u"help-about"},
    {u"tip", u""},
    {u"dial", u"call-start"},
    {u"folder-closed", u"folder"},
    {u"folder-open", u"folder-open"},
    {u"card-woman", u""},
    {u"card-man", u""},
    {u"place", u""},
};

// Shorter names some windows ask for.
constexpr std::pair<const char16_t*, const char16_t*> kAliases[] = {
    {u"new", u"new-card"},       {u"edit", u"edit-card"},     {u"delete", u"delete-card"},
    {u"all", u"load-all"},       {u"find", u"search"},        {u"zip", u"zip-lookup"},
    {u"minimize", u"minimise"},  {u"man", u"card-man"},       {u"woman", u"card-woman"},
    {u"folder", u"folder-closed"},
};

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128};

QString canonical(const QString& name)
{
    for (const auto& [alias, real] : kAliases)
        if (name == QStringView(alias))
            return QString::fromUtf16(real);
    return name;
}

void ensureResources()
{
    static std::once_flag once;
    std::call_once(once, initVelmoraIcons);
}

const IconEntry* entry(const QString& name)
{
    for (const IconEntry& e : kIcons)
        if (name == QStringView(e.name))
            return &e;
    return nullptr;
}

QString iconFile(const QString& name, int size)
{
    return QStringLiteral(":/velmora/png/%1-%2.png").arg(name).arg(size);
}

QIcon shippedIcon(const QString& name)
{
    QIcon icon;
    for (int size : kSizes) {
        const QString file = iconFile(name, size);
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

} // namespace

QString velmoraThemeName(const QString& alias)
{
    const IconEntry* e = entry(canonical(alias));
    return e ? QString::fromUtf16(e->theme) : QString();
}

QStringList velmoraIconNames()
{
    QStringList names;
    for (const IconEntry& e : kIcons)
        names.append(QString::fromUtf16(e.name));
    return names;
}

QIcon velmoraIcon(const QString& alias)
{
    ensureResources();
    const QString name = canonical(alias);
    if (!entry(name))
        return QIcon();
    QIcon own = shippedIcon(name);
    const QString theme = velmoraThemeName(name);
    if (!theme.isEmpty() && QIcon::hasThemeIcon(theme))
        return QIcon::fromTheme(theme, own);
    return own;
}

QPixmap velmoraPixmap(const QString& alias)
{
    ensureResources();
    const QString name = canonical(alias);
    const QString picture = QStringLiteral(":/velmora/pictures/%1.png").arg(name);
    if (QFile::exists(picture))
        return QPixmap(picture);
    if (!entry(name))
        return QPixmap();
    for (auto it = std::rbegin(kSizes); it != std::rend(kSizes); ++it) {
        const QString file = iconFile(name, *it);
        if (QFile::exists(file))
            return QPixmap(file);
    }
    return QPixmap();
}

QPixmap velmoraPixmap(const QString& name, int extent)
{
    const QIcon icon = velmoraIcon(name);
    return icon.isNull() ? QPixmap() : icon.pixmap(extent, extent);
}

} // namespace velmora

#include "platform/ui/icons.h"

#include "platform/ui/pictures.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>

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
    const char16_t* theme; // freedesktop name, or empty
};

constexpr IconEntry kIcons[] = {
    { u"new-card", u"contact-new" },
    { u"edit-card", u"document-edit" },
    { u"delete-card", u"edit-delete" },
    { u"load-all", u"view-refresh" },
    { u"groups", u"folder-new" },
    { u"search", u"edit-find" },
    { u"zip-lookup", u"" },
    { u"birthday", u"" },
    { u"contact", u"call-start" },
    { u"password", u"dialog-password" },
    { u"minimise", u"window-minimize" },
    { u"help", u"help-contents" },
    { u"app", u"" },
    { u"about", u"help-about" },
    { u"tip", u"" },
    { u"dial", u"call-start" },
    { u"folder-closed", u"folder" },
    { u"folder-open", u"folder-open" },
    { u"card-woman", u"" },
    { u"card-man", u"" },
    { u"place", u"" },
};

// Shorter names some windows ask for.
constexpr std::pair<const char16_t*, const char16_t*> kAliases[] = {
    { u"new", u"new-card" },
    { u"edit", u"edit-card" },
    { u"delete", u"delete-card" },
    { u"all", u"load-all" },
    { u"find", u"search" },
    { u"zip", u"zip-lookup" },
    { u"minimize", u"minimise" },
    { u"man", u"card-man" },
    { u"woman", u"card-woman" },
    { u"folder", u"folder-closed" },
};

constexpr int kSizes[] = { 16, 24, 32, 48, 64, 128 };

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

// A shipped icon that reads one picture file, the one of the size drawn, the
// first time that size is drawn. Reading every size of every icon at start
// cost more than the rest of the start together.
class ShippedIconEngine final : public QIconEngine
{
public:
    explicit ShippedIconEngine(const QString& name)
        : m_name(name)
    {
        for (int size : kSizes)
            if (QFile::exists(iconFile(name, size)))
                m_sizes << size;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const int extent = fitting(size);
        if (extent == 0)
            return {};
        auto it = m_drawn.find(extent);
        if (it == m_drawn.end()) {
            // The icon of one picture makes the disabled and selected looks
            // the way every other icon of the program gets them.
            QIcon one;
            one.addPixmap(readPixmap(iconFile(m_name, extent)));
            it = m_drawn.insert(extent, one);
        }
        return it->pixmap(size, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        painter->drawPixmap(rect, pm);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int extent = fitting(size);
        return QSize(extent, extent).boundedTo(size);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> out;
        for (int s : m_sizes)
            out << QSize(s, s);
        return out;
    }
    QString iconName() override { return m_name; }
    bool isNull() override { return m_sizes.isEmpty(); }
    QString key() const override { return QStringLiteral("velmora-shipped"); }
    QIconEngine* clone() const override { return new ShippedIconEngine(*this); }

private:
    // The smallest shipped size that fills the size asked for, else the largest.
    int fitting(const QSize& size) const
    {
        const int want = qMax(size.width(), size.height());
        for (int s : m_sizes)
            if (s >= want)
                return s;
        return m_sizes.isEmpty() ? 0 : m_sizes.constLast();
    }

    QString m_name;
    QList<int> m_sizes;
    QHash<int, QIcon> m_drawn;
};

QIcon shippedIcon(const QString& name)
{
    return QIcon(new ShippedIconEngine(name));
}

// Whether the desktop names an icon theme of its own. Without one Qt falls
// back to "hicolor", which holds none of the program's icons: searching it
// for every icon only costs time.
bool desktopHasIconTheme()
{
    const QString theme = QIcon::themeName();
    return !theme.isEmpty() && theme != u"hicolor";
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
    if (!theme.isEmpty() && desktopHasIconTheme() && QIcon::hasThemeIcon(theme))
        return QIcon::fromTheme(theme, own);
    return own;
}

QPixmap velmoraPixmap(const QString& alias)
{
    ensureResources();
    const QString name = canonical(alias);
    const QString picture = QStringLiteral(":/velmora/pictures/%1.png").arg(name);
    if (QFile::exists(picture))
        return readPixmap(picture);
    if (!entry(name))
        return QPixmap();
    for (auto it = std::rbegin(kSizes); it != std::rend(kSizes); ++it) {
        const QString file = iconFile(name, *it);
        if (QFile::exists(file))
            return readPixmap(file);
    }
    return QPixmap();
}

QPixmap velmoraPixmap(const QString& name, int extent)
{
    const QIcon icon = velmoraIcon(name);
    return icon.isNull() ? QPixmap() : icon.pixmap(extent, extent);
}

} // namespace velmora

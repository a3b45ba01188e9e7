#include "prefs/settings.h"

#include <QSettings>

#include <memory>

namespace velmora {

namespace {

QString keyPath(const QString& section, const QString& key)
{
    return section.toLower() + u'/' + key.toLower();
}

std::unique_ptr<QSettings> open(const QString& application)
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmora"),
                                       application.toLower());
}

struct Default
{
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
};

constexpr Default kDefaults[] = {
    {u"setting", u"addtab", u"7"},
    {u"setting", u"viewtab", u"6"},
    {u"setting", u"startuppw", u""},
    {u"options", u"showtipsatstartup", u"1"},
    {u"options", u"curtip", u"1"},
};

} // namespace

Settings::Settings(const QString& application)
    : m_application(application)
{
}

QString Settings::defaultValue(const QString& section, const QString& key)
{
    const QString s = section.toLower(), k = key.toLower();
    for (const Default& d : kDefaults)
        if (s == QStringView(d.section) && k == QStringView(d.key))
            return QString::fromUtf16(d.value);
    return QString();
}

QString Settings::value(const QString& section, const QString& key, const QString& fallback) const
{
    const QVariant v = open(m_application)->value(keyPath(section, key));
    if (v.isValid())
        return v.toString();
    const QString d = defaultValue(section, key);
    return d.isNull() ? fallback : d;
}

void Settings::setValue(const QString& section, const QString& key, const QString& value)
{
    auto s = open(m_application);
    s->setValue(keyPath(section, key), value);
    s->sync();
}

void Settings::remove(const QString& section, const QString& key)
{
    auto s = open(m_application);
    s->remove(keyPath(section, key));
    s->sync();
}

int Settings::intValue(const QString& section, const QString& key, int fallback) const
{
    bool ok = false;
    const int v = value(section, key).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QString Settings::fileName() const { return open(m_application)->fileName(); }

} // namespace velmora

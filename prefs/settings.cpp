/*
 * Keeps text values in a per-user INI file and finds them whatever letter case the file uses for
 * section and key. Every access opens a new QSettings object, so only the application name lives
 * between calls. Reads go from the file to the built-in defaults and then to the caller's
 * fallback. Writes fold the spellings found into one lower-case entry.
 */
#include "prefs/settings.h"

#include <QSettings>
#include <QStringList>

#include <memory>

namespace velmora {

namespace {

// The one spelling used for writing: "Setting" and "AddTab" give "setting/addtab".
QString keyPath(const QString& section, const QString& key)
{
    return section.toLower() + u'/' + key.toLower();
}

// Every stored spelling of section and key: a file written by hand or by an
// older version holds "[Setting] AddTab=1", while this program writes lower case.
QStringList storedPaths(QSettings& s, const QString& section, const QString& key)
{
    QStringList out;
    for (const QString& group : s.childGroups()) {
        if (group.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        // childKeys lists the keys of the open group only. The matching endGroup is needed, or the
        // next group would be opened beneath this one.
        s.beginGroup(group);
        for (const QString& k : s.childKeys())
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                out.append(group + u'/' + k);
        s.endGroup();
    }
    return out;
}

std::unique_ptr<QSettings> open(const QString& application)
{
    // Lower-casing the name lets "Velmora" and "velmora" share one file.
    return std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmora"), application.toLower());
}

struct Default
{
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
};

// Section and key must be in lower case here, because defaultValue lowers only the names it is
// asked for.
constexpr Default kDefaults[] = {
    { u"setting", u"addtab", u"7" },
    { u"setting", u"viewtab", u"6" },
    { u"setting", u"startuppw", u"" },
    { u"options", u"showtipsatstartup", u"1" },
    { u"options", u"curtip", u"1" },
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
    auto s = open(m_application);
    const QStringList paths = storedPaths(*s, section, key);
    if (!paths.isEmpty()) {
        // What this program wrote last wins over an older spelling.
        const QString own = keyPath(section, key);
        return s->value(paths.contains(own) ? own : paths.first()).toString();
    }
    // Null means the table has no entry, as for "path"; only then does the caller's fallback
    // count.
    const QString d = defaultValue(section, key);
    return d.isNull() ? fallback : d;
}

void Settings::setValue(const QString& section, const QString& key, const QString& value)
{
    auto s = open(m_application);
    const QStringList paths = storedPaths(*s, section, key);
    const QString own = keyPath(section, key);
    // The start stores the program's folder every time; an unchanged value
    // leaves the file, its lock and its temporary copy alone.
    if (paths == QStringList { own } && s->value(own).toString() == value)
        return;
    // Every old spelling goes first, so a later read cannot find an outdated one.
    for (const QString& p : paths)
        s->remove(p);
    s->setValue(own, value);
    s->sync();
}

void Settings::remove(const QString& section, const QString& key)
{
    auto s = open(m_application);
    // A single spelling left behind would still be found by value, and the default would not come
    // back.
    for (const QString& p : storedPaths(*s, section, key))
        s->remove(p);
    s->sync();
}

int Settings::intValue(const QString& section, const QString& key, int fallback) const
{
    bool ok = false;
    // No fallback is passed on, so an absent AddTab gives the table's 7. Text such as "abc" or a
    // number too large for int gives `fallback`; " 3 " gives 3.
    const int v = value(section, key).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QString Settings::fileName() const
{
    return open(m_application)->fileName();
}

} // namespace velmora

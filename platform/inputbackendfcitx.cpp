/*
 * Lists Fcitx 5 engines from files, using the tool to find out whether the framework answers and
 * to switch. engines() checks for an answer, reads the profile, takes the items of one group and
 * looks up a shown name for those that are not keyboards. The same small ini reader serves the
 * profile and the description files. Nothing is cached, so a changed profile shows at the next
 * call.
 */
#include "platform/inputbackendfcitx.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStandardPaths>

namespace velmora {

namespace {

const QString remoteTool = QStringLiteral("fcitx5-remote");

QString readText(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty text, which the parsers turn into an empty
    // result.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// key=value lines grouped by their "[section]".
QMap<QString, QMap<QString, QString>> iniSections(const QString& text)
{
    QMap<QString, QMap<QString, QString>> out;
    QString section;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Splits at the first "=", so a value may contain more of them. Lines without a key are
        // dropped, and a repeated key keeps its last value.
        if (eq > 0)
            out[section][line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
    }
    return out;
}

} // namespace

Fcitx5Backend::Fcitx5Backend(ToolRunner run, QString profile)
    : m_run(std::move(run))
    , m_profile(std::move(profile))
{
}

QStringList Fcitx5Backend::parseProfile(const QString& text)
{
    const auto sections = iniSections(text);
    // With "0=Default" under [GroupOrder], the group whose Name is "Default" is wanted. Without
    // that entry the first group in text order is taken.
    const QString first = sections.value(QStringLiteral("GroupOrder")).value(QStringLiteral("0"));
    QString group;
    for (auto it = sections.begin(); it != sections.end() && group.isEmpty(); ++it) {
        // Two parts match "Groups/0" but not its item sections such as "Groups/0/Items/0".
        const QStringList parts = it.key().split(QLatin1Char('/'));
        if (parts.size() == 2 && parts[0] == QStringLiteral("Groups")
            && (first.isEmpty() || it.value().value(QStringLiteral("Name")) == first))
            group = it.key();
    }
    if (group.isEmpty())
        return {};
    // Items in their number order, not the text order of the section names.
    QMap<int, QString> items;
    const QString prefix = group + QStringLiteral("/Items/");
    for (auto it = sections.begin(); it != sections.end(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        bool ok = false;
        // The rest of the section name must be a whole number, or the section is skipped. As int
        // keys, item 2 comes before item 10.
        const int n = it.key().mid(prefix.size()).toInt(&ok);
        const QString name = it.value().value(QStringLiteral("Name"));
        if (ok && !name.isEmpty())
            items.insert(n, name);
    }
    return items.values();
}

QString Fcitx5Backend::describe(const QString& name)
{
    // The name becomes part of a file path below, so one with a slash or a leading dot is shown as
    // it is and not looked up.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return name;
    const QString file = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
        QStringLiteral("fcitx5/inputmethod/") + name + QStringLiteral(".conf"));
    // With no description file the section is empty, both keys fail and the engine name is
    // returned.
    const auto im
        = iniSections(file.isEmpty() ? QString() : readText(file)).value(QStringLiteral("InputMethod"));
    for (const QString& key : { QStringLiteral("Name[zh_CN]"), QStringLiteral("Name") })
        if (!im.value(key).isEmpty())
            return im.value(key);
    return name;
}

QList<InputEngine> Fcitx5Backend::engines()
{
    // The bare call prints the state and fails when no Fcitx 5 answers; "-n"
    // stays empty while no window of ours has the focus, as at start-up.
    QString state;
    // What the state says is not examined: a successful call with any text that is not blank
    // counts as running.
    if (!m_run || !m_run(remoteTool, {}, &state) || state.trimmed().isEmpty())
        return {};
    QString profile = m_profile;
    if (profile.isEmpty())
        profile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/fcitx5/profile");
    QList<InputEngine> out;
    for (const QString& name : parseProfile(readText(profile))) {
        // The empty description is what marks a layout such as "keyboard-us" as plain, and it
        // keeps the top bit of its handle clear.
        const bool layout = name.startsWith(QStringLiteral("keyboard-"));
        out.append({ name, layout ? QString() : describe(name) });
    }
    return out;
}

bool Fcitx5Backend::activate(const QString& name)
{
    // Calling an empty std::function throws, so m_run is tested first.
    return m_run && !name.isEmpty() && m_run(remoteTool, { QStringLiteral("-s"), name }, nullptr);
}

} // namespace velmora

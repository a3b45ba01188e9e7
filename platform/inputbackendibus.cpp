#include "platform/inputbackendibus.h"

#include <QRegularExpression>

#include <algorithm>

namespace velmora {

namespace {

const QString ibusTool = QStringLiteral("ibus");

} // namespace

IBusBackend::IBusBackend(ToolRunner run)
    : m_run(std::move(run))
{
}

QList<InputEngine> IBusBackend::parseEngineList(const QString& output)
{
    QList<InputEngine> out;
    const QString sep = QStringLiteral(" - ");
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        // Engines are indented under their "language:" headings.
        if (line.isEmpty() || !line.front().isSpace())
            continue;
        const QString entry = line.trimmed();
        const qsizetype at = entry.indexOf(sep);
        const QString name = at < 0 ? entry : entry.left(at);
        if (name.isEmpty())
            continue;
        const bool layout = name.startsWith(QStringLiteral("xkb:"));
        out.append({ name, layout ? QString() : (at < 0 ? name : entry.mid(at + sep.size()).trimmed()) });
    }
    return out;
}

QStringList IBusBackend::chineseEngines(const QString& output)
{
    // The headings are the language's name in the desktop's language.
    static const QStringList chinese { QStringLiteral("Chinese"), QStringLiteral("汉语"),
        QStringLiteral("中文") };
    QStringList out;
    bool underChinese = false;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        if (!line.front().isSpace()) {
            const QString heading = line.section(QLatin1Char(':'), 1).trimmed();
            underChinese = std::any_of(chinese.begin(), chinese.end(),
                [&](const QString& c) { return heading.contains(c, Qt::CaseInsensitive); });
            continue;
        }
        if (underChinese)
            out << line.trimmed().section(QStringLiteral(" - "), 0, 0);
    }
    return out;
}

QStringList IBusBackend::parsePreloadEngines(const QString& output)
{
    static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(QStringLiteral("preload-engines:")))
            continue;
        QStringList names;
        for (const QRegularExpressionMatch& m : quoted.globalMatch(line))
            names << m.captured(1);
        return names;
    }
    return {};
}

QList<InputEngine> IBusBackend::engines()
{
    QString list;
    if (!m_run || !m_run(ibusTool, { QStringLiteral("list-engine") }, &list))
        return {};
    const QList<InputEngine> all = parseEngineList(list);
    QString config;
    const QStringList chosen = m_run(ibusTool, { QStringLiteral("read-config") }, &config)
        ? parsePreloadEngines(config)
        : QStringList();
    // Without a set of the user's own every installed engine counts, the
    // Chinese ones first, so that the menu's first 16 hold them among the
    // hundred keyboard layouts.
    if (chosen.isEmpty()) {
        const QStringList chinese = chineseEngines(list);
        QList<InputEngine> ordered = all;
        std::stable_partition(
            ordered.begin(), ordered.end(), [&](const InputEngine& e) { return chinese.contains(e.name); });
        return ordered;
    }
    QList<InputEngine> out;
    for (const QString& name : chosen) {
        auto it = std::find_if(all.begin(), all.end(), [&](const InputEngine& e) { return e.name == name; });
        if (it != all.end())
            out.append(*it);
    }
    return out.isEmpty() ? all : out;
}

bool IBusBackend::activate(const QString& name)
{
    if (!m_run || name.isEmpty())
        return false;
    if (m_run(ibusTool, { QStringLiteral("engine"), name }, nullptr))
        return true;
    // IBus 1.5 switches to an engine with its own layout ("default") and then
    // exits 1 because its follow-up keyboard-layout step fails; what counts is
    // the engine it reports afterwards.
    QString current;
    return m_run(ibusTool, { QStringLiteral("engine") }, &current) && current.trimmed() == name;
}

} // namespace velmora

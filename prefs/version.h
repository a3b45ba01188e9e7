#pragma once
// The program's version, as the build's project version gives it.

#include <QString>
#include <QStringList>

namespace velmora {

// Major, minor and revision as numbers joined by "." (a version 2.00.0001 reads "2.0.1").
inline QString versionNumbers(const QString& version)
{
    QStringList parts = version.split(u'.');
    while (parts.size() < 3)
        parts << QStringLiteral("0");
    QStringList numbers;
    for (int i = 0; i < 3; ++i)
        numbers << QString::number(parts.at(i).toInt());
    return numbers.join(u'.');
}
inline QString programVersion()
{
    return versionNumbers(QStringLiteral(VELMORA_VERSION));
}
// The about box's line: "Ver: 2.0.1".
inline QString versionLine()
{
    return QStringLiteral("Ver: ") + programVersion();
}

} // namespace velmora

#pragma once
// The text of a PDF file as poppler's pdftotext reads it, one entry a line.

#include <QProcess>
#include <QStringList>

#include <ostream>

namespace velmora::test {

inline QString pdfToTextProgram()
{
    return QString::fromLocal8Bit(qgetenv("VELMORA_PDFTOTEXT"));
}

// A line as the tests compare it: runs of spaces as one, none at the ends.
inline QString comparable(const QString& line)
{
    return line.simplified();
}

// The non-empty lines of the PDF's text, as comparable() gives them.
inline QStringList pdfLines(const QString& pdf)
{
    QProcess p;
    p.start(pdfToTextProgram(),
        { QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
            QStringLiteral("-") });
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {
            QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()))
        };
    QStringList out;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        const QString t = comparable(QString(l).remove(QChar(0x0C)));
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// Lines of a card text without the closing " " lines, as pdfLines gives them.
inline QStringList visibleLines(const QStringList& lines)
{
    QStringList out;
    for (const QString& l : lines)
        if (!comparable(l).isEmpty())
            out << comparable(l);
    return out;
}

} // namespace velmora::test

// Readable failure messages for texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

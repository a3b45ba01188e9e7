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
// The CJK fonts map some ideographs and their radical forms to one glyph
// (女 and ⼥), and the PDF's text names the radical; it is read back as the
// ideograph.
inline QString comparable(const QString& line)
{
    QString out;
    for (QChar c : line.simplified())
        out += (c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF)
            ? QString(c).normalized(QString::NormalizationForm_KC)
            : QString(c);
    return out;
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

/*
 * Reads the tip file into a list and pages through it by a number counted from 1. TipBook needs
 * its tips set before it pages, since the wrap depends on their count, and each step writes the
 * new number to the settings. The stored marker for a line break is expanded only when a tip's
 * text is asked for.
 */
#include "prefs/tips.h"

#include "platform/cp936.h"
#include "platform/datafiles.h"
#include "platform/errors.h"
#include "prefs/settingkeys.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

namespace velmora {

QString replaceText(const QString& text, const QString& find, const QString& replacement)
{
    // An empty search text would be found again at the same place without end.
    if (find.isEmpty() || find == replacement)
        return text;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(find, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        out += QStringView(text).mid(from, at - from);
        out += replacement;
        // The search resumes behind the match in the source text, so inserted text is never
        // searched: "aXb" with X replaced by XX gives "aXXb".
        from = at + find.size();
    }
    if (from == 0)
        return text;
    out += QStringView(text).mid(from);
    return out;
}

bool readTipFile(const QString& path, QStringList* tips, int* errorNumber)
{
    QFile f;
    if (!openRegularFile(f, path)) {
        if (errorNumber)
            *errorNumber = errno ? errno : ENOENT;
        return false;
    }
    // One byte past the bound tells a file of just that size from a longer one.
    const QByteArray bytes = f.read(TipFileLimit + 1);
    if (f.error() != QFileDevice::NoError || bytes.size() > TipFileLimit) {
        if (errorNumber)
            *errorNumber = f.error() != QFileDevice::NoError ? EIO : EFBIG;
        return false;
    }
    // Splitting before decoding is sound because no second byte of a code page 936 character is as
    // low as LF or CR. "a\r\nb\r\n" gives "a\r", "b\r" and an empty piece, which is dropped; an
    // empty file gives no tips.
    QList<QByteArray> lines = bytes.split('\n');
    // The line end after the last tip starts no tip of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    tips->clear();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        tips->append(cp936::decode(line));
    }
    return true;
}

void TipBook::loadCurrent(const Settings& settings)
{
    // The fallback serves text that is no number; an absent value reads as the settings table's
    // default, 1.
    m_current = std::max(0, prefs::readInt(settings, prefs::CurrentTip, 0));
}

// With 10 tips, 3 goes to 4 and 10 goes to 1. The comparison comes before the addition, so the
// number cannot overflow.
void TipBook::next(Settings& settings)
{
    // Past the last, even from the largest number a settings file can hold.
    m_current = m_current >= count() ? 1 : m_current + 1;
    prefs::writeInt(settings, prefs::CurrentTip, m_current);
}

void TipBook::previous(Settings& settings)
{
    --m_current;
    if (m_current < 1)
        m_current = 1;
    prefs::writeInt(settings, prefs::CurrentTip, m_current);
}

QString TipBook::currentText() const
{
    // The number may lie outside the list, as 0 does before the first step, or a stored number
    // after the file got shorter.
    if (m_current < 1 || m_current > count())
        return {};
    return replaceText(m_tips.at(m_current - 1), QStringLiteral("vbcrlf"), QStringLiteral("\n"));
}

QString tipFileFailureText(int errorNumber)
{
    // The shift turns bytes into whole megabytes: 1048576 becomes 1.
    if (errorNumber == EFBIG)
        return QStringLiteral("tip.txt 超过 %1 MB，不是技巧文件，没有读入。").arg(TipFileLimit >> 20);
    return errorDescription(errorNumber);
}

QString missingTipFileText()
{
    return QStringLiteral("tip.txt") + QStringLiteral(" 文件未找到？") + QStringLiteral("\r\n\r\n")
        + QStringLiteral("使用记事本，创建一个名为 ") + QStringLiteral("tip.txt")
        + QStringLiteral(" 的文本文件，其中每行一个技巧。 ")
        + QStringLiteral("然后，放在应用程序所在目录下。");
}

} // namespace velmora

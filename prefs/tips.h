#pragma once
// Tips of the day: the file "tip.txt" beside the program (code page 936, one
// tip a line, CR LF; "vbcrlf" inside a line stands for a line break) and the
// paging rules of the tips window. The window is prefs/ui/tipsdialog.h.

#include <QString>
#include <QStringList>

namespace velmora {

class Settings;

// Every occurrence of `find` replaced, left to right, going on after each
// inserted replacement; exact comparison. The text unchanged when `find` does
// not occur, is empty or equals the replacement.
QString replaceText(const QString& text, const QString& find, const QString& replacement);

// Far more than any list of tips: a larger file is no tip file.
inline constexpr qint64 TipFileLimit = qint64(1) << 20;

// The lines of the tip file, an empty line an empty tip. False with the errno
// value when the file cannot be opened or read, EFBIG when it holds more than
// TipFileLimit bytes; `tips` is then left as it was.
bool readTipFile(const QString& path, QStringList* tips, int* errorNumber);
// What the window says when readTipFile failed with that errno value.
QString tipFileFailureText(int errorNumber);

// The tips and the number of the one shown, from 1.
class TipBook final
{
public:
    void setTips(const QStringList& tips) { m_tips = tips; }
    const QStringList& tips() const { return m_tips; }
    int count() const { return int(m_tips.size()); }

    // The number read from "curtip"; a negative or non-numeric value counts as
    // 0, so the next tip shown is the first.
    void loadCurrent(const Settings& settings);
    int current() const { return m_current; }
    void setCurrent(int n) { m_current = n; }

    // One on, after the last the first; one back, never before the first.
    // Each stores the new number as "curtip".
    void next(Settings& settings);
    void previous(Settings& settings);

    // The current tip with "vbcrlf" as line breaks; empty when there is none.
    QString currentText() const;

private:
    QStringList m_tips;
    int m_current = 0;
};

// The text the window shows when "tip.txt" cannot be read.
QString missingTipFileText();

} // namespace velmora

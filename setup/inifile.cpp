#include "setup/inifile.h"

#include "platform/cp936.h"
#include "platform/durablefile.h"

#include <QFile>
#include <QSaveFile>

namespace velmora {

namespace {

// What the profile functions hand back fits a buffer of this many characters,
// the last one being the terminating NUL.
constexpr qsizetype kBufferChars = 8000;

// Tabs count as spaces: an editor's indentation is no part of a name or value.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimSpaces(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// Lines of the file, decoded; CR LF, LF and a lone CR all end a line.
QStringList readLines(const QString& path)
{
    // A missing file reads as no lines, so saving a setting to it creates it.
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    const QString text = cp936::decode(f.readAll());
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.append(text.mid(start, i - start));
            // CR LF counts as one end: "a", CR LF, LF, "b" gives "a", an empty line and "b".
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Keeps a last line without a line end; a file that does end in one gets no extra empty line.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

bool writeLines(const QString& path, const QStringList& lines)
{
    if (path.isEmpty())
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = cp936::encodeLines(lines);
    if (f.write(bytes) != bytes.size())
        return false;
    return commitDurably(f);
}

// A section header: "[" first (after spaces), the name up to the last "]".
bool headerName(const QString& line, QString* name)
{
    const QStringView s = trimSpaces(line);
    if (!s.startsWith(u'['))
        return false;
    // The last bracket closes the name and the text after it is ignored: "[a]b] x" names the
    // section "a]b".
    const qsizetype close = s.lastIndexOf(u']');
    if (close < 1)
        return false;
    *name = trimSpaces(s.mid(1, close - 1)).toString();
    return true;
}

struct Entry
{
    QString key;
    QString value;
    bool hasValue = false; // the line holds "="
};

// A key line; false for empty lines and comments.
bool entryOf(const QString& line, Entry* out)
{
    const QStringView s = trimSpaces(line);
    if (s.isEmpty() || s.startsWith(u';'))
        return false;
    // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c".
    const qsizetype eq = s.indexOf(u'=');
    if (eq < 0) {
        out->key = s.toString();
        out->value.clear();
        out->hasValue = false;
        return true;
    }
    out->key = trimSpaces(s.left(eq)).toString();
    QStringView v = trimSpaces(s.mid(eq + 1));
    // Removes one enclosing pair of quotes; the size check keeps a value that is a single quote
    // character.
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        v = v.mid(1, v.size() - 2);
    out->value = v.toString();
    out->hasValue = true;
    return true;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Line range [begin, end) of a section's body, the header at begin - 1.
struct Range
{
    // -1 marks a section that was not found; a section without lines has begin equal to end and
    // still counts as found.
    qsizetype begin = -1;
    qsizetype end = -1;
    bool found() const { return begin >= 0; }
};

Range nextSection(const QStringList& lines, const QString& section, qsizetype from = 0)
{
    QString name;
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (!headerName(lines[i], &name) || !sameName(name, section))
            continue;
        // The body runs to the next header of whatever name, or to the end of the file. With
        // "[A]", "x=1", "[B]" section A gives begin 1 and end 2.
        Range r { i + 1, lines.size() };
        for (qsizetype j = i + 1; j < lines.size(); ++j) {
            if (headerName(lines[j], &name)) {
                r.end = j;
                break;
            }
        }
        return r;
    }
    return {};
}

// The line of the key that counts, or -1.
qsizetype findKey(const QStringList& lines, const Range& r, const QString& key, Entry* entry)
{
    if (!r.found())
        return -1;
    Entry e;
    for (qsizetype i = r.begin; i < r.end; ++i) {
        // A line that is just the key, without "=", matches too; getSetting then falls back and
        // saveSetting turns it into a full line.
        if (entryOf(lines[i], &e) && sameName(e.key, key)) {
            if (entry)
                *entry = e;
            return i;
        }
    }
    return -1;
}

bool breaksLines(const QString& s)
{
    // NUL is refused along with the line ends, because getSetting cuts a value at the first one.
    return s.contains(u'\r') || s.contains(u'\n') || s.contains(QChar(0));
}

// Names as the profile functions return them: one after another into the
// buffer, a name that no longer fits cut to what is left.
QStringList fitBuffer(const QStringList& names)
{
    QStringList out;
    qsizetype left = kBufferChars - 1;
    for (const QString& n : names) {
        // Each name costs its length plus a terminator: of the 7999 characters at the start, a
        // name of 10 leaves 7988. The first name that reaches the limit is cut to left - 1
        // characters and ends the list.
        if (n.size() + 1 >= left) {
            if (left > 1)
                out.append(n.left(left - 1));
            break;
        }
        out.append(n);
        left -= n.size() + 1;
    }
    return out;
}

} // namespace

bool IniFile::deleteSection(const QString& section) const
{
    QStringList lines = readLines(m_file);
    bool changed = false;
    // Removes every section of that name. After a removal the following line sits where the header
    // was, so the search resumes at begin - 1.
    for (Range r = nextSection(lines, section); r.found(); r = nextSection(lines, section, r.begin - 1)) {
        lines.remove(r.begin - 1, r.end - r.begin + 1);
        changed = true;
    }
    return !changed || writeLines(m_file, lines);
}

bool IniFile::deleteKey(const QString& section, const QString& key) const
{
    QStringList lines = readLines(m_file);
    const qsizetype at = findKey(lines, nextSection(lines, section), key, nullptr);
    // A key that does not exist counts as deleted, and the file is not written.
    if (at < 0)
        return true;
    lines.remove(at);
    return writeLines(m_file, lines);
}

bool IniFile::createSection(const QString& section) const
{
    if (section.isEmpty() || breaksLines(section))
        return false;
    QStringList lines = readLines(m_file);
    const Range r = nextSection(lines, section);
    // An existing section is emptied but keeps its header line and its place in the file.
    if (r.found())
        lines.remove(r.begin, r.end - r.begin);
    else
        lines.append(u'[' + section + u']');
    return writeLines(m_file, lines);
}

bool IniFile::setValue(const QString& key, const QString& value) const
{
    // A line break would let a value write keys and sections of its own.
    if (m_section.isEmpty() || key.isEmpty() || breaksLines(m_section) || breaksLines(key)
        || breaksLines(value) || key.contains(u'='))
        return false;
    QStringList lines = readLines(m_file);
    const Range r = nextSection(lines, m_section);
    Entry e;
    const qsizetype at = findKey(lines, r, key, &e);
    if (at >= 0) {
        lines[at] = e.key + u'=' + value;
    } else if (r.found()) {
        // After the section's last line that is not empty.
        qsizetype pos = r.end;
        while (pos > r.begin && trimSpaces(lines[pos - 1]).isEmpty())
            --pos;
        lines.insert(pos, key + u'=' + value);
    } else {
        lines.append(u'[' + m_section + u']');
        lines.append(key + u'=' + value);
    }
    return writeLines(m_file, lines);
}

QString IniFile::value(const QString& key, const QString& fallback) const
{
    const QStringList lines = readLines(m_file);
    Entry e;
    if (findKey(lines, nextSection(lines, m_section), key, &e) < 0 || e.value.isEmpty())
        return fallback;
    QString v = e.value;
    if (v.size() > kBufferChars - 1)
        v.truncate(kBufferChars - 1 - (v[kBufferChars - 2].isHighSurrogate() ? 1 : 0));
    const qsizetype nul = v.indexOf(QChar(0));
    if (nul >= 0)
        v.truncate(nul);
    return trimSpaces(v).toString();
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    QString name;
    for (const QString& line : readLines(m_file))
        if (headerName(line, &name) && !name.isEmpty())
            names.append(name);
    return fitBuffer(names);
}

QStringList IniFile::keyNames(const QString& section) const
{
    const QStringList lines = readLines(m_file);
    const Range r = nextSection(lines, section);
    QStringList names;
    Entry e;
    // Lines without "=" are left out here, although findKey accepts them.
    for (qsizetype i = r.begin; r.found() && i < r.end; ++i)
        if (entryOf(lines[i], &e) && e.hasValue && !e.key.isEmpty())
            names.append(e.key);
    return fitBuffer(names);
}

} // namespace velmora

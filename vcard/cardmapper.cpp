/*
 * Stores imported values in the card and records what changed on the way. List values take the
 * first free element, and when none is left they join the lines waiting for the note. Storing
 * reads the field back and compares it with the value asked for, so the report shows what the card
 * really holds. The note has to be finished last, since lines queued after that would not reach
 * the card.
 */
#include "vcard/cardmapper.h"

#include "platform/cp936.h"

#include <algorithm>

namespace velmora::vcard {

namespace {

QString s(const char16_t* t)
{
    return QString::fromUtf16(t);
}

} // namespace

void CardMapper::put(Field f, const QString& value, int element, const QString& original)
{
    QString v = value;
    const bool lineBreaks = f != Field::Note
        && std::any_of(v.cbegin(), v.cend(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    if (lineBreaks) {
        // One-line fields keep their text on one line.
        v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        v.replace(u'\r', u' ').replace(u'\n', u' ');
    }
    // Held as given: it reads back as the value without its end spaces.
    if (m_out.card.setText(f, v, element) && !lineBreaks)
        return;
    // A value whose line breaks were replaced comes here even if the card held it, so that the
    // replacement is reported too.
    const QString stored = m_out.card.text(f, element);
    const QString wanted = trimSpaces(value);
    if (stored == wanted)
        return;
    QStringList why;
    if (v != value)
        why << s(u"换行改为空格");
    const QString trimmed = trimSpaces(v);
    if (cp936::decode(cp936::encode(trimmed)) != trimmed)
        why << s(u"代码页936不能表示的字符改为“?”");
    // With a width of 20, eleven Chinese characters are 22 bytes in code page 936 and give this
    // reason; it can stand beside the others.
    if (cp936::byteLength(trimmed) > fieldInfo(f).width)
        why << s(u"超过%1字节，截短").arg(fieldInfo(f).width);
    if (trimmed.contains(QChar(0)))
        why << s(u"NUL 字符和它后面的内容不能保存");
    // A change is reported with a reason even when none of the tests explains it.
    if (why.isEmpty())
        why << s(u"保存的内容与原值不同");
    m_out.changes.append(
        { fieldCaption(f), original.isEmpty() ? wanted : trimSpaces(original), stored, why.join(u'，') });
}

// Returns false with the card untouched, so the caller still has to place the value.
bool CardMapper::putNext(Field f, const QString& value)
{
    for (int i = 0; i < fieldInfo(f).count; ++i) {
        if (isFree(f, i)) {
            put(f, value, i);
            return true;
        }
    }
    return false;
}

void CardMapper::putOrNote(Field f, const QString& value, const char16_t* caption)
{
    if (value.isEmpty())
        return;
    if (!putNext(f, value))
        toNote(QString::fromUtf16(caption), value);
}

void CardMapper::toNote(const QString& caption, const QString& value)
{
    if (trimSpaces(value).isEmpty())
        return;
    const QString line = caption + s(u"：") + value;
    m_extra << line;
    m_out.changes.append({ s(u"备注"), line, s(u"写入备注"), s(u"没有相应的栏目") });
}

void CardMapper::finishNote(const QStringList& notes)
{
    // The notes one per line, every line end (CR LF, CR or LF) made CR LF, in one pass.
    const QStringList* const lists[] = { &notes, &m_extra };
    QString note;
    // Two more units per text for the CR LF between texts; the eighth on top leaves room for
    // single CR or LF that grow to two.
    qsizetype size = 0;
    for (const QStringList* list : lists)
        for (const QString& t : *list)
            size += t.size() + 2;
    note.reserve(size + size / 8);
    // A flag rather than a test for an empty note: the texts "" and "x" give an empty line and
    // then "x".
    bool firstLine = true;
    for (const QStringList* list : lists) {
        for (const QString& t : *list) {
            if (!firstLine)
                note += u"\r\n";
            firstLine = false;
            const QChar* c = t.constData();
            const QChar* const end = c + t.size();
            while (c != end) {
                const QChar* run = c;
                while (c != end && *c != u'\r' && *c != u'\n')
                    ++c;
                note.append(run, c - run);
                if (c == end)
                    break;
                // CR LF is passed as one line end; otherwise it would become two.
                if (*c == u'\r' && c + 1 != end && c[1] == u'\n')
                    ++c;
                ++c;
                note += u"\r\n";
            }
        }
    }
    if (!note.isEmpty())
        put(Field::Note, note);
}

} // namespace velmora::vcard

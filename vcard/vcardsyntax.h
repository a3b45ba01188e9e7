#pragma once
// The content lines of vCard files: folding, escaping and parameters on the
// way out; unfolding, quoted-printable, charsets and base64 on the way in.
// Versions 2.1, 3.0 and 4.0 are read; 3.0 and 4.0 are written.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <utility>

namespace velmora::vcard {

enum class Version { V21, V30, V40 };

// ---- writing

// Appends one content line to `out`: folded so that no line exceeds 75
// octets, never inside a UTF-8 sequence, each ended by CR LF.
void appendFolded(QByteArray& out, QByteArrayView line);
// A text value with backslash, comma, semicolon and line breaks escaped.
QString escapeText(QStringView text);
// A parameter value, quoted when it holds "," ";" or ":"; a double quote,
// caret or line break is written as RFC 6868 prescribes.
QString paramValue(QStringView value);

// ---- reading

struct Property
{
    QString group; // "item1" of "item1.TEL"; empty when none
    QString name; // upper-case
    QList<std::pair<QString, QString>> params; // upper-case name, value as written; 2.1's bare "HOME" as TYPE
    QString value; // decoded to text, still escaped
    QByteArray data; // the bytes of a base64 value (ENCODING=b or BASE64)
    bool isBinary = false;

    // Every TYPE value, lower-case, lists split.
    QStringList types() const;
    bool hasType(QStringView type) const;
    // The first value of a parameter, empty when absent.
    QString param(QStringView name) const;
};

struct RawCard
{
    Version version = Version::V30;
    QList<Property> properties;
    bool cutOff = false; // the file ended before its END:VCARD
};

// The vCards of a file. isVcard is false when the bytes hold no vCard at all.
// A UTF-8 or UTF-16 byte order mark, LF-only and CR-only line ends are accepted.
QList<RawCard> parseVcards(QByteArrayView bytes, bool* isVcard);
// The same, handing each card to `visit` as soon as it is read; gives isVcard.
bool parseVcards(QByteArrayView bytes, const std::function<void(const RawCard&)>& visit);

// A file's text as the readers above take it: a byte order mark dropped,
// UTF-16 made UTF-8; a view of `bytes` where nothing had to change.
QByteArray normalisedText(QByteArrayView bytes);
// parseVcards of text normalised already: nothing is dropped or decoded again.
bool parseText(QByteArrayView text, const std::function<void(const RawCard&)>& visit);
// Up to `parts` consecutive pieces of normalised text that parseText reads
// exactly as it reads the whole, card for card: each piece after the first
// begins with a card's first line, outside every card. `cards` gets the
// number of cards each piece gives. One piece when the text cannot be cut.
QList<QByteArrayView> cardPieces(QByteArrayView text, int parts, QList<qsizetype>* cards);

// A text value unescaped.
QString unescapeText(QStringView value, Version v);
QString unescapeText(const QString& value, Version v);
// A structured or list value split at unescaped separators, each part unescaped.
QStringList splitValue(QStringView value, QChar separator, Version v);

} // namespace velmora::vcard

// Writes the two-character surnames that ICU's name transliteration knows as
// a C++ table, so that finding a name's family name does not build the
// transliterator (a tenth of a second of ICU's rule data) in every process
// that writes a vCard.
#include <QByteArray>
#include <QRegularExpression>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: doublesurnames OUTPUT\n");
        return 2;
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> names(
        icu::Transliterator::createInstance(icu::UnicodeString(u"Han-Latin/Names"), UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !names) {
        std::fprintf(stderr, "doublesurnames: ICU has no Han-Latin/Names transliteration\n");
        return 1;
    }
    // They are the two-character contexts of its surname rules, "{令}' '?狐 > líng".
    icu::UnicodeString rules;
    names->toRules(rules, false);
    const QString text(reinterpret_cast<const QChar*>(rules.getBuffer()), rules.length());
    static const QRegularExpression pair(QStringLiteral("\\{(\\p{Han})\\}' '\\?(\\p{Han})"));
    QStringList pairs;
    for (auto it = pair.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        pairs << m.captured(1) + m.captured(2);
    }
    pairs.removeDuplicates();
    pairs.sort();
    if (pairs.isEmpty()) {
        std::fprintf(stderr, "doublesurnames: no two-character surname in ICU's rules\n");
        return 1;
    }

    QByteArray out = "// Made by doublesurnames from ICU's name transliteration; do not edit.\n"
                     "const char16_t* const kIcuDoubleSurnames[] = {\n";
    for (const QString& p : std::as_const(pairs))
        out += "    u\"" + p.toUtf8() + "\",\n";
    out += "};\n";
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        std::fprintf(stderr, "doublesurnames: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

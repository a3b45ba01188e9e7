/*
 * Checks how card text and flags get into and out of fixed-width byte fields. The layout test pins
 * offsets, widths and repeat counts; the next ones write through setText and setSex and look at
 * both the raw bytes and the text read back. The last tests take the cp936 conversion by itself,
 * ending in a sweep of double-byte codes against the system's converter.
 */
#include "platform/cp936.h"
#include "store/cardrecord.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <cstring>

using namespace velmora;

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

TEST(CardRecord, LayoutMatchesTheFileFormat)
{
    struct Row
    {
        Field f;
        int offset, width, count;
    };
    // Elements of a repeated field lie side by side: Phone starts at 563 and has 5 elements of 20
    // bytes, so it ends at 663, where Pager begins. A changed number here would misread files
    // already written.
    const Row rows[] = {
        { Field::Name, 0, 10, 1 },
        { Field::Sex, 70, 2, 1 },
        { Field::Birthday, 72, 10, 1 },
        { Field::Phone, 563, 20, 5 },
        { Field::Pager, 663, 20, 2 },
        { Field::Email, 703, 100, 5 },
        { Field::HomePage, 1203, 250, 4 },
        { Field::Note, 2529, 980, 1 },
        { Field::CompanyPhone, 3569, 20, 10 },
        { Field::CompanyWebsite, 4369, 250, 5 },
        { Field::Company, 5619, 50, 1 },
        { Field::CompanyAccount, 6125, 20, 1 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(fieldInfo(r.f).name);
        EXPECT_EQ(fieldInfo(r.f).offset, r.offset);
        EXPECT_EQ(fieldInfo(r.f).width, r.width);
        EXPECT_EQ(fieldInfo(r.f).count, r.count);
    }
    // The last field ends exactly here: 6125 + 20 = 6145. Records are this far apart in the file,
    // so one byte of padding would shift every record after the first.
    EXPECT_EQ(sizeof(CardRecord().bytes()), 6145u);
}

TEST(CardRecord, FieldTextCutsAtNulAndTrimsSpacesOnly)
{
    struct Case
    {
        const char* raw;
        int size;
        const char* visible;
    };
    // Sizes are given because the raw bytes may hold NULs. In the fourth case the cut at the NUL
    // leaves " ab", then the leading space goes. Tabs count as text, and so does a space in front
    // of a closing tab.
    const Case cases[] = {
        { "\xd5\xc5\xc8\xfd      ", 10, "张三" },
        { "\0\0\0\0\0\0\0\0\0\0", 10, "" },
        { "  ab  ", 6, "ab" },
        { " ab\0cd   ", 9, "ab" },
        { "\tab \t", 5, "\tab \t" },
        // Padding longer than a machine word on either side, and around its edges.
        { "                    ", 20, "" },
        { "        x           ", 20, "x" },
        { "       x        ", 16, "x" },
        { "         a b         ", 21, "a b" },
        { "x                  y", 20, "x                  y" },
        { "abcdefgh        \0zzz", 20, "abcdefgh" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visible);
        EXPECT_EQ(fieldText(c.raw, c.size), u(c.visible));
    }
    // U+3000, the ideographic space, is text here, so trimming from the right stops at it.
    EXPECT_EQ(fieldText(QStringView(u"  x\u3000 ")), u("x\u3000"));
}

TEST(CardRecord, NameFieldHoldsTenBytesAndDropsAStraddlingCharacter)
{
    CardRecord card;
    card.setText(Field::Name, u("欧阳修远志明"));
    EXPECT_EQ(card.text(Field::Name), u("欧阳修远志"));
    EXPECT_EQ(QByteArray(card.fieldBytes(Field::Name), 10), cp936::encode(u("欧阳修远志")));
    // 11 bytes: "A" and four characters fit, the fifth would straddle the end.
    card.setText(Field::Name, u("A欧阳修远志"));
    EXPECT_EQ(card.text(Field::Name), u("A欧阳修远"));
    // 1 + 4 × 2 = 9 bytes are used, so index 9 is padded with a space instead of holding half a
    // character.
    EXPECT_EQ(card.fieldBytes(Field::Name)[9], ' ');
    // The next field is untouched.
    EXPECT_EQ(card.fieldBytes(Field::Nickname)[0], '\0');
}

TEST(CardRecord, TextIsSpacePaddedAndCut)
{
    CardRecord card;
    card.setText(Field::PostalCode, QStringLiteral("1000"));
    EXPECT_EQ(QByteArray(card.fieldBytes(Field::PostalCode), 6), QByteArray("1000  "));
    card.setText(Field::PostalCode, QStringLiteral("12345678"));
    EXPECT_EQ(card.text(Field::PostalCode), QStringLiteral("123456"));
    card.setText(Field::Email, QStringLiteral("a@b.cn"), 4);
    EXPECT_EQ(card.elements(Field::Email), (QStringList { {}, {}, {}, {}, QStringLiteral("a@b.cn") }));
}

TEST(CardRecord, SexIsASigned16BitBoolean)
{
    CardRecord card;
    EXPECT_FALSE(card.sex());
    card.setSex(true);
    // True is stored as -1, both bytes 0xFF, not as 1.
    EXPECT_EQ(static_cast<unsigned char>(card.bytes()[70]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(card.bytes()[71]), 0xFF);
    EXPECT_TRUE(card.sex());
    card.setSex(false);
    EXPECT_EQ(card.bytes()[70], 0);
    EXPECT_EQ(card.bytes()[71], 0);
}

TEST(Cp936, RoundTripsChineseAndMarksWhatItCannotHold)
{
    EXPECT_EQ(cp936::encode(u("张三")), QByteArray("\xd5\xc5\xc8\xfd"));
    EXPECT_EQ(cp936::decode(QByteArray("\xd5\xc5\xc8\xfd")), u("张三"));
    // A character outside the code page becomes one "?".
    EXPECT_EQ(cp936::encode(u("a😀b")), QByteArray("a?b"));
    EXPECT_EQ(cp936::encode(u("한")), QByteArray("?"));
    // Undecodable bytes show as U+FFFD, never lost silently, never a crash.
    const QString bad = cp936::decode(QByteArray("\xff\x30\x81", 3));
    // 0xFF and the lead byte 0x81 with no trail byte become one U+FFFD each; the "0" between them
    // survives.
    EXPECT_EQ(bad, QString(QChar(QChar::ReplacementCharacter)) + u'0' + QChar(QChar::ReplacementCharacter));
    EXPECT_EQ(cp936::prefixFitting(u("A欧阳修远志"), 10), 5);
    EXPECT_EQ(cp936::byteLength(u("A欧")), 3);
}

// The tables are made when the program is built; every double-byte code must
// still read as the system's converter reads it, and every character that has
// a code must come back from it.
TEST(Cp936, AgreesWithTheSystemConverterOnEveryCode)
{
    // Stateless keeps a lead byte left over from one pair from being joined to the next pair.
    QStringDecoder system("CP936", QStringConverter::Flag::Stateless);
    ASSERT_TRUE(system.isValid());
    int mapped = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const char pair[2] = { char(lead), char(trail) };
            const QString theirs = system.decode(QByteArrayView(pair, 2));
            const QString ours = cp936::decode(pair, 2);
            const bool single
                = theirs.size() == 1 && theirs[0] != QChar::ReplacementCharacter && !theirs[0].isSurrogate();
            if (single) {
                ASSERT_EQ(ours, theirs) << lead << ' ' << trail;
                // Compared as characters and not as bytes, since a character with two codes may be
                // encoded as the other one.
                ASSERT_EQ(cp936::decode(cp936::encode(theirs)), theirs) << lead << ' ' << trail;
                ++mapped;
            } else {
                ASSERT_NE(ours.size(), 1) << lead << ' ' << trail;
            }
        }
    // The loops try 126 × 190 = 23940 pairs; this bound fails the test if the system's converter
    // maps too few of them for the comparison to mean much.
    EXPECT_GT(mapped, 20000);
    EXPECT_EQ(cp936::decode(QByteArray("\x80")), system.decode(QByteArray("\x80")));
}

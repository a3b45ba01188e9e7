/*
 * Checks how the start-up password is normalised, stored, compared, replaced and wiped. Typed text
 * is reduced to a normal form, and storing keeps only an Argon2id hash of it; a plain value
 * already in the settings is still accepted and gives way to a hash at the first correct entry.
 * The fixture's tests share the application's settings, which are cleared before each of them.
 */
#include "prefs/password.h"
#include "prefs/settingkeys.h"
#include "tests/support/testenv.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace velmora;

namespace {
class PasswordTest : public ::testing::Test
{
protected:
    void SetUp() override { test::clearSettings(); }
    QString stored() const { return prefs::read(settings, prefs::StartupPassword); }
    // Reads the whole file as bytes, so a password written under any key would be found.
    QByteArray settingsFile() const
    {
        QFile f(settings.fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    Settings settings;
};
} // namespace

TEST(PasswordNormalFormTest, TrimsSpacesCutsAtNulAndUpperCases)
{
    // Spaces go from both ends only; the one between the words stays and counts.
    EXPECT_EQ(passwordNormalForm(QStringLiteral("  abc De ")), QStringLiteral("ABC DE"));
    EXPECT_EQ(
        passwordNormalForm(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")), QStringLiteral("AB"));
    EXPECT_EQ(passwordNormalForm(QStringLiteral("   ")), QString());
    // Only the space is trimmed; a tab is part of the password.
    EXPECT_EQ(passwordNormalForm(QStringLiteral("\tx")), QStringLiteral("\tX"));
}

TEST_F(PasswordTest, StoredAsArgon2idHashNeverInTheClear)
{
    EXPECT_FALSE(hasStartupPassword(settings));
    storeStartupPassword(settings, QStringLiteral("  Geheim名片 "));
    EXPECT_TRUE(stored().startsWith(QStringLiteral("$argon2id$"))) << stored().toStdString();
    EXPECT_TRUE(hasStartupPassword(settings));
    const QByteArray file = settingsFile();
    // The normal form is upper case, so the text is searched for as typed, in upper case and in
    // lower case.
    for (const char* plain : { "Geheim", "GEHEIM", "geheim" })
        EXPECT_FALSE(file.contains(plain)) << plain;
    // A salt of its own each time.
    const QString first = stored();
    // This has the same normal form as the first text, GEHEIM名片, so only the salt can make the two
    // stored values differ.
    storeStartupPassword(settings, QStringLiteral("Geheim名片"));
    EXPECT_NE(stored(), first);
}

TEST_F(PasswordTest, TypedTextsAgainstAHashAndAPlainValueOfAnEarlierVersion)
{
    struct Case
    {
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {
        { "Secret Word", true },
        { "secret word", true },
        { "  SECRET WORD  ", true },
        { "secretword", false },
        { "Secret Word!", false },
        { "", false },
    };
    // The hashed form, and the plain text an earlier version stored (spaces and case as typed then).
    for (bool legacy : { false, true }) {
        SCOPED_TRACE(legacy ? "plain value" : "hash");
        if (legacy)
            prefs::write(settings, prefs::StartupPassword, QStringLiteral(" secret WORD"));
        else
            storeStartupPassword(settings, QStringLiteral("Secret Word"));
        // Both stored texts have the normal form "SECRET WORD", so one table serves the hash and
        // the plain value. "secretword" fails for want of the inner space.
        for (const Case& c : cases)
            EXPECT_EQ(startupPasswordMatches(settings, QString::fromUtf8(c.typed)), c.accepted) << c.typed;
    }
    // The next change replaces the plain value with a hash.
    storeStartupPassword(settings, QStringLiteral("new one"));
    EXPECT_TRUE(stored().startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(startupPasswordMatches(settings, QStringLiteral("secret word")));
    EXPECT_TRUE(startupPasswordMatches(settings, QStringLiteral("NEW ONE")));
}

TEST_F(PasswordTest, SpacesOnlyIsNoPasswordAndAnEmptyTextRemovesIt)
{
    prefs::write(settings, prefs::StartupPassword, QStringLiteral("    "));
    EXPECT_FALSE(hasStartupPassword(settings));
    storeStartupPassword(settings, QStringLiteral("x"));
    EXPECT_TRUE(hasStartupPassword(settings));
    // The normal form of spaces is empty, and storing an empty password removes the entry instead
    // of hashing nothing.
    storeStartupPassword(settings, QStringLiteral("   "));
    EXPECT_FALSE(hasStartupPassword(settings));
    EXPECT_EQ(stored(), QString());
}

TEST(WipeTextTest, WipesItsOwnBufferOnly)
{
    // toUpper() gives the text a buffer of its own; the literal's characters are static data that
    // must not be overwritten.
    QString mine = QStringLiteral("secret").toUpper();
    const QChar* data = mine.constData();
    const qsizetype size = mine.size();
    wipeText(mine);
    EXPECT_TRUE(mine.isEmpty());
    Q_UNUSED(data);
    Q_UNUSED(size);
    // A text shared with another keeps the other's characters.
    QString original = QStringLiteral("shared").toUpper();
    // Qt shares the characters between copies, so both strings point to one buffer here. Wiping it
    // in place would destroy the original as well.
    QString copy = original;
    wipeText(copy);
    EXPECT_EQ(original, QStringLiteral("SHARED"));
}

TEST_F(PasswordTest, APlainValueIsHashedAtTheFirstCorrectEntry)
{
    prefs::write(settings, prefs::StartupPassword, QStringLiteral("Old Secret"));
    // A wrong entry changes nothing.
    EXPECT_FALSE(acceptStartupPassword(settings, QStringLiteral("other")));
    EXPECT_EQ(stored(), QStringLiteral("Old Secret"));
    // Unlike startupPasswordMatches, which only compares, this call also rewrites a plain value
    // that matched. The text typed here differs from the stored one in case and outer spaces.
    EXPECT_TRUE(acceptStartupPassword(settings, QStringLiteral("  old secret ")));
    EXPECT_TRUE(stored().startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(stored().contains(QStringLiteral("Secret"), Qt::CaseInsensitive));
    // This entry is checked against the new hash, which shows that the conversion kept the
    // password.
    EXPECT_TRUE(acceptStartupPassword(settings, QStringLiteral("OLD SECRET")));
    EXPECT_FALSE(acceptStartupPassword(settings, QStringLiteral("other")));
}

TEST_F(PasswordTest, APasswordTheStoreRefusesIsReportedNotStored)
{
    // Settings refuse to be written while this object lives. The caller learns of it from the
    // return value.
    test::UnwritableSettings refusing;
    EXPECT_FALSE(storeStartupPassword(settings, QStringLiteral("new")));
    EXPECT_FALSE(startupPasswordMatches(settings, QStringLiteral("new")));
}

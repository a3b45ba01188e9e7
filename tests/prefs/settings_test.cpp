#include "prefs/settings.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velmora;

namespace {
// Clears the store before each test, because the values lie in a file that outlasts the settings
// object.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { test::clearSettings(); }
    Settings settings;
};
} // namespace

TEST_F(SettingsTest, AbsentValuesReadAsTheTableDefaults)
{
    struct Case
    {
        const char* section;
        const char* key;
        const char* value;
    };
    // The last two rows spell the section once as Options and once as options, so defaults too are
    // found whatever the case.
    const Case cases[] = {
        { "Setting", "AddTab", "7" },
        { "Setting", "ViewTAb", "6" },
        { "Setting", "StartUpPW", "" },
        { "Options", "ShowTipsatStartup", "1" },
        { "options", "curtip", "1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(settings.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
            QString::fromUtf8(c.value));
    }
    // path has no default, so it reads as empty when absent.
    EXPECT_TRUE(settings.value(QStringLiteral("Setting"), QStringLiteral("path")).isEmpty());
    EXPECT_EQ(settings.intValue(QStringLiteral("Setting"), QStringLiteral("ViewTAb")), 6);
}

TEST_F(SettingsTest, SectionAndKeyIgnoreCase)
{
    settings.setValue(QStringLiteral("setting"), QStringLiteral("path"), QStringLiteral("/opt/velmora/"));
    EXPECT_EQ(
        settings.value(QStringLiteral("Setting"), QStringLiteral("PATH")), QStringLiteral("/opt/velmora/"));
    settings.setValue(QStringLiteral("options"), QStringLiteral("showtipsatstartup"), QStringLiteral("0"));
    EXPECT_EQ(
        settings.value(QStringLiteral("Options"), QStringLiteral("ShowTipsatStartup")), QStringLiteral("0"));
    // A fresh object reads what was stored: the values live in the store, not the object.
    EXPECT_EQ(
        Settings().value(QStringLiteral("SETTING"), QStringLiteral("Path")), QStringLiteral("/opt/velmora/"));
}

TEST_F(SettingsTest, HandWrittenSpellingIsReadChangedAndRemoved)
{
    {
        QFile f(settings.fileName());
        // The folder may not exist yet, as this test has saved nothing before it writes the file
        // itself.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(f).absolutePath()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Setting]\nAddTab=1\nPath=/opt/v/\n\n[OPTIONS]\nShowTipsAtStartup=0\n");
    }
    EXPECT_EQ(settings.intValue(QStringLiteral("Setting"), QStringLiteral("AddTab")), 1);
    EXPECT_EQ(settings.value(QStringLiteral("setting"), QStringLiteral("addtab")), QStringLiteral("1"));
    EXPECT_EQ(settings.value(QStringLiteral("Setting"), QStringLiteral("path")), QStringLiteral("/opt/v/"));
    EXPECT_EQ(
        settings.value(QStringLiteral("Options"), QStringLiteral("ShowTipsatStartup")), QStringLiteral("0"));

    // A new value replaces the old spelling instead of standing beside it.
    settings.setValue(QStringLiteral("setting"), QStringLiteral("addtab"), QStringLiteral("3"));
    EXPECT_EQ(settings.intValue(QStringLiteral("Setting"), QStringLiteral("AddTab")), 3);
    // Plain QSettings has to tell the two spellings apart for this check, so that a leftover
    // AddTab line would show up.
    QSettings raw(settings.fileName(), QSettings::IniFormat);
    EXPECT_FALSE(raw.contains(QStringLiteral("Setting/AddTab")));

    // Removing finds the hand-written spelling as well: the 0 is gone and the default 1 shows
    // again, while the other section keeps its Path.
    settings.remove(QStringLiteral("OPTIONS"), QStringLiteral("showtipsatstartup"));
    EXPECT_EQ(
        settings.value(QStringLiteral("Options"), QStringLiteral("ShowTipsatStartup")), QStringLiteral("1"));
    EXPECT_EQ(settings.value(QStringLiteral("Setting"), QStringLiteral("Path")), QStringLiteral("/opt/v/"));
}

TEST_F(SettingsTest, AnUnchangedValueLeavesTheFileAlone)
{
    // Every save writes a new file in place of the old one, so the inode tells.
    const auto inode = [this] {
        // 0 stands for a failed stat. The check of first rules it out, since two failures would
        // otherwise compare as an unchanged file.
        struct stat st = {};
        return ::stat(QFile::encodeName(settings.fileName()).constData(), &st) == 0 ? st.st_ino : 0;
    };
    settings.setValue(QStringLiteral("setting"), QStringLiteral("path"), QStringLiteral("/opt/v/"));
    const auto first = inode();
    ASSERT_NE(first, 0u);
    // The same value under other capitals counts as unchanged, so no save may follow.
    settings.setValue(QStringLiteral("Setting"), QStringLiteral("Path"), QStringLiteral("/opt/v/"));
    EXPECT_EQ(inode(), first);

    settings.setValue(QStringLiteral("setting"), QStringLiteral("path"), QStringLiteral("/opt/w/"));
    EXPECT_EQ(settings.value(QStringLiteral("setting"), QStringLiteral("path")), QStringLiteral("/opt/w/"));

    // The same value under an older spelling still moves to this program's own.
    {
        QFile f(settings.fileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Setting]\nPath=/opt/w/\n");
    }
    // The value equals the one in the file but the spelling differs, so the entry is written again
    // as setting/path.
    settings.setValue(QStringLiteral("setting"), QStringLiteral("path"), QStringLiteral("/opt/w/"));
    QSettings raw(settings.fileName(), QSettings::IniFormat);
    EXPECT_FALSE(raw.contains(QStringLiteral("Setting/Path")));
    EXPECT_EQ(raw.value(QStringLiteral("setting/path")).toString(), QStringLiteral("/opt/w/"));
}

TEST_F(SettingsTest, ApplicationsAreApart)
{
    // The application name picks the file, so the same section and key set by another application
    // stay unseen here.
    Settings other(QStringLiteral("OtherApp"));
    other.setValue(QStringLiteral("setting"), QStringLiteral("path"), QStringLiteral("x"));
    EXPECT_TRUE(settings.value(QStringLiteral("setting"), QStringLiteral("path")).isEmpty());
    EXPECT_NE(other.fileName(), settings.fileName());
}

TEST_F(SettingsTest, NonNumbersFallBack)
{
    settings.setValue(QStringLiteral("Setting"), QStringLiteral("AddTab"), QStringLiteral("abc"));
    // A text that is no number gives the caller's fallback -1, not the 7 that an absent AddTab
    // reads as.
    EXPECT_EQ(settings.intValue(QStringLiteral("Setting"), QStringLiteral("AddTab"), -1), -1);
    // Spaces around a number are ignored, so " 3 " reads as 3.
    settings.setValue(QStringLiteral("Setting"), QStringLiteral("AddTab"), QStringLiteral(" 3 "));
    EXPECT_EQ(settings.intValue(QStringLiteral("Setting"), QStringLiteral("AddTab"), -1), 3);
}

TEST_F(SettingsTest, AWriteThatIsNotStoredSaysSoAndChangesNothing)
{
    ASSERT_TRUE(settings.setValue(QStringLiteral("Setting"), QStringLiteral("AddTab"), QStringLiteral("3")));
    test::UnwritableSettings refusing;
    const QString before = settings.value(QStringLiteral("Setting"), QStringLiteral("AddTab"));
    EXPECT_FALSE(settings.setValue(QStringLiteral("Setting"), QStringLiteral("AddTab"), QStringLiteral("5")));
    EXPECT_EQ(settings.value(QStringLiteral("Setting"), QStringLiteral("AddTab")), before);
    EXPECT_TRUE(settings.writeFailure().startsWith(QStringLiteral("设置没有保存：")));
    EXPECT_TRUE(settings.writeFailure().contains(settings.fileName()));
    if (refusing.keepsValues()) {
        EXPECT_EQ(before, QStringLiteral("3"));
        EXPECT_FALSE(settings.remove(QStringLiteral("Setting"), QStringLiteral("AddTab")));
        EXPECT_EQ(settings.value(QStringLiteral("Setting"), QStringLiteral("AddTab")), QStringLiteral("3"));
    }
}

TEST_F(SettingsTest, ASettingsFileThatIsNoRegularFileIsNotOpened)
{
    // A FIFO would block the start for good; it reads as no values instead.
    QFile::remove(settings.fileName());
    ASSERT_EQ(::mkfifo(QFile::encodeName(settings.fileName()).constData(), 0600), 0);
    EXPECT_EQ(settings.value(QStringLiteral("Setting"), QStringLiteral("AddTab")), QStringLiteral("7"));
    EXPECT_FALSE(settings.setValue(QStringLiteral("Setting"), QStringLiteral("AddTab"), QStringLiteral("2")));
    EXPECT_TRUE(settings.writeFailure().contains(QStringLiteral("不是普通文件")));
    QFile::remove(settings.fileName());
}

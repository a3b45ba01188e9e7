/*
 * Checks how the IBus and Fcitx 5 backends turn tool output and configuration files into a list of
 * engines, how they switch engines, and how detection chooses a backend. No real tool is started:
 * FakeTools hands out a runner that looks the command line up in a table and logs the call. A test
 * fills the table, builds a backend on the runner, and then compares the engines or the logged
 * calls. Fcitx5Test adds a profile and engine descriptions in a temporary directory, since that
 * backend reads files as well.
 */
#include "platform/inputbackend.h"
#include "platform/inputbackendfcitx.h"
#include "platform/inputbackendibus.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Answers tool calls from a table and records them; unknown calls fail, like a
// tool that is not installed.
struct FakeTools
{
    // Joining with spaces loses the argument boundaries, so tests about how arguments are passed
    // look at calls, which keeps them apart.
    QHash<QString, QString> answers; // "program arg arg" -> output
    QSet<QString> failing; // answered, but with a failing exit code
    QList<QStringList> calls;

    ToolRunner runner()
    {
        // The runner holds a pointer to this object, which must therefore outlive the backend. In
        // return, answers changed later take effect in a backend that is already built.
        return [this](const QString& program, const QStringList& args, QString* out) {
            // Logged before the lookup, so calls that fail are recorded too.
            calls.append(QStringList { program } + args);
            const QString key = (QStringList { program } + args).join(QLatin1Char(' '));
            if (!answers.contains(key))
                return false;
            // A caller that does not need the output may pass null.
            if (out)
                *out = answers.value(key);
            // The output has been delivered by now even for a failing call, which imitates a tool
            // that prints something and then exits with an error.
            return !failing.contains(key);
        };
    }
};

// Engine names contain colons themselves, and the last description contains the separator " - " a
// second time.
const QString ibusList = QStringLiteral("language: 英语\n"
                                        "  xkb:us::eng - 英语（美国）\n"
                                        "  xkb:gb:extd:eng - 英语（英国，扩展）\n"
                                        "language: 汉语\n"
                                        "  libpinyin - 智能拼音\n"
                                        "  table:wubi-jidian86 - 五笔86 - 极点\n");

TEST(IBusBackend, EnginesFollowTheUsersPreloadOrder)
{
    FakeTools tools;
    tools.answers[QStringLiteral("ibus list-engine")] = ibusList;
    // 'gone' is preloaded but not in the engine list, so it is dropped. The British layout is
    // named under engines-order alone and must not appear.
    tools.answers[QStringLiteral("ibus read-config")] = QStringLiteral(
        "preload-engines: ['libpinyin', 'xkb:us::eng', 'gone']\nengines-order: ['xkb:gb:extd:eng']\n");
    IBusBackend ibus(tools.runner());
    // The keyboard layout loses its description, while the input method keeps its own.
    const QList<InputEngine> expected { { QStringLiteral("libpinyin"), QStringLiteral("智能拼音") },
        { QStringLiteral("xkb:us::eng"), QString() } };
    EXPECT_EQ(ibus.engines(), expected);

    // Without a preload list every engine counts, descriptions cut at the first " - ".
    tools.answers.remove(QStringLiteral("ibus read-config"));
    // The Chinese engines move ahead of the layouts although the tool lists them last, so the wubi
    // table is at index 1 and a layout at index 3.
    const QList<InputEngine> all = ibus.engines();
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(
        all[1], (InputEngine { QStringLiteral("table:wubi-jidian86"), QStringLiteral("五笔86 - 极点") }));
    EXPECT_TRUE(all[3].description.isEmpty());
}

TEST(IBusBackend, NotRunningReportsNothingAndSwitchingPassesTheNameAsOneArgument)
{
    FakeTools tools;
    IBusBackend ibus(tools.runner());
    EXPECT_TRUE(ibus.engines().isEmpty());
    // engines() has made calls of its own; clearing the log makes the switch the first entry.
    tools.calls.clear();
    EXPECT_FALSE(ibus.activate(QStringLiteral("table:wubi; rm -rf ~")));
    ASSERT_FALSE(tools.calls.isEmpty());
    // The name must arrive as one list element, spaces and semicolon included. Just the first call
    // is compared, because a failed switch can be followed by a query for the current engine.
    EXPECT_EQ(tools.calls[0],
        (QStringList {
            QStringLiteral("ibus"), QStringLiteral("engine"), QStringLiteral("table:wubi; rm -rf ~") }));
}

// What IBus 1.5.27 (Debian 12) with ibus-libpinyin printed, cut down: engines
// under English language headings (one of them called "Pinyin" but holding
// keyboard layouts), the preload list among other keys of several schemas.
const QString realIbusList = QStringLiteral("language: Pinyin\n"
                                            "  xkb:cm:azerty:pny - Cameroon (AZERTY, intl.)\n"
                                            "  xkb:cm:qwerty:pny - Cameroon Multilingual (QWERTY, intl.)\n"
                                            "language: Chinese\n"
                                            "  libbopomofo - Bopomofo\n"
                                            "language: English\n"
                                            "  xkb:us::eng - English (US)\n"
                                            "language: Chinese\n"
                                            "  libpinyin - Intelligent Pinyin\n");

// Other keys hold quoted lists too, and engines-order is an empty one, so the parser has to go by
// the key preload-engines and not by the first list it meets.
const QString realIbusConfig = QStringLiteral(
    "SCHEMA: org.freedesktop.ibus\n"
    "SCHEMA: org.freedesktop.ibus.general\n"
    "  enable-by-default: false\n"
    "  xkb-latin-layouts: ['af', 'af(fa-olpc)', 'us(rus)', 'uz']\n"
    "  use-xmodmap: true\n"
    "  preload-engines: ['xkb:us::eng', 'libpinyin']\n"
    "  dconf-preserve-name-prefixes: ['/desktop/ibus/engine/pinyin', '/desktop/ibus/engine/bopomofo']\n"
    "  use-global-engine: true\n"
    "  engines-order: @as []\n"
    "  version: '1.5.27'\n"
    "SCHEMA: org.freedesktop.ibus.general.hotkey\n"
    "  previous-engine: @as []\n"
    "  trigger: ['Control+space', 'Zenkaku_Hankaku', 'Alt+Kanji', 'Alt+grave', 'Hangul', "
    "'Alt+Release+Alt_R']\n");

TEST(IBusBackend, ReadsTheRealToolsOutput)
{
    FakeTools tools;
    tools.answers[QStringLiteral("ibus list-engine")] = realIbusList;
    tools.answers[QStringLiteral("ibus read-config")] = realIbusConfig;
    IBusBackend ibus(tools.runner());
    // The layout comes first because the preload list says so; the Chinese-first order used
    // without such a list would put libpinyin ahead. libbopomofo is installed but not preloaded,
    // so it is left out.
    const QList<InputEngine> expected { { QStringLiteral("xkb:us::eng"), QString() },
        { QStringLiteral("libpinyin"), QStringLiteral("Intelligent Pinyin") } };
    EXPECT_EQ(ibus.engines(), expected);
    // A fresh profile before any engine was chosen.
    EXPECT_TRUE(IBusBackend::parsePreloadEngines(QStringLiteral("  preload-engines: @as []\n")).isEmpty());
}

TEST(IBusBackend, WithoutAPreloadListTheChineseEnginesComeFirst)
{
    // A desktop in English lists a hundred layouts before its Chinese engines.
    QString list = QStringLiteral("language: Albanian\n");
    // Twenty layouts ahead of the Chinese heading make sure that the tool's own order would put
    // the input methods far down.
    for (int i = 0; i < 20; ++i)
        list += QStringLiteral("  xkb:al:%1:sqi - Albanian %1\n").arg(i);
    list += QStringLiteral("language: Chinese\n  libpinyin - Intelligent Pinyin\n  rime - Rime\n"
                           "language: English\n  xkb:us::eng - English (US)\n");
    FakeTools tools;
    tools.answers[QStringLiteral("ibus list-engine")] = list;
    // "@as []" is the GVariant text for an empty array of strings. It has to count as no list, not
    // as a list that rules out the engines.
    tools.answers[QStringLiteral("ibus read-config")] = QStringLiteral("  preload-engines: @as []\n");
    const QList<InputEngine> engines = IBusBackend(tools.runner()).engines();
    // 20 Albanian layouts, 2 Chinese engines and 1 English layout. Sorting moves engines but drops
    // none, and the layouts follow in the tool's order, starting with number 0.
    ASSERT_EQ(engines.size(), 23);
    EXPECT_EQ(engines[0].name, QStringLiteral("libpinyin"));
    EXPECT_EQ(engines[1].name, QStringLiteral("rime"));
    EXPECT_EQ(engines[2].name, QStringLiteral("xkb:al:0:sqi"));
    // The language heading decides, not the engine's name: the layouts under "Pinyin" stay out,
    // and both separate "Chinese" sections are gathered.
    EXPECT_EQ(IBusBackend::chineseEngines(realIbusList),
        (QStringList { QStringLiteral("libbopomofo"), QStringLiteral("libpinyin") }));
}

TEST(IBusBackend, SwitchCountsWhenTheToolReportsTheEngineDespiteItsExitCode)
{
    // "ibus engine libpinyin" switched, then exited 1 without a word: its
    // follow-up keyboard-layout step fails for an engine with layout "default".
    struct Case
    {
        QString reported;
        bool expected;
    };
    // The switch fails in the same way in both cases; the difference is what "ibus engine" without
    // a name reports afterwards. The line break after the reported name must not spoil the
    // comparison.
    for (const Case& c :
        { Case { QStringLiteral("libpinyin\n"), true }, Case { QStringLiteral("xkb:us::eng\n"), false } }) {
        FakeTools tools;
        tools.answers[QStringLiteral("ibus engine libpinyin")] = QString();
        tools.failing << QStringLiteral("ibus engine libpinyin");
        tools.answers[QStringLiteral("ibus engine")] = c.reported;
        IBusBackend ibus(tools.runner());
        EXPECT_EQ(ibus.activate(QStringLiteral("libpinyin")), c.expected) << c.reported.toStdString();
    }
    // Here the switch exits cleanly and is believed at once. The table has no answer for the
    // follow-up query.
    FakeTools plain;
    plain.answers[QStringLiteral("ibus engine xkb:us::eng")] = QString();
    EXPECT_TRUE(IBusBackend(plain.runner()).activate(QStringLiteral("xkb:us::eng")));
    EXPECT_EQ(plain.calls.size(), 1); // a clean switch needs no check
}

// Gives the tests their own XDG_DATA_HOME, where the backend finds engine descriptions, and a
// profile file passed to it by path. The variable belongs to the whole process, so the old value
// is kept and put back in TearDown.
class Fcitx5Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without a usable directory.
        ASSERT_TRUE(m_data.isValid());
        m_oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        QDir().mkpath(m_data.filePath(QStringLiteral("fcitx5/inputmethod")));
        // pinyin has a Chinese name that must win over the plain one, wbx has just the plain one,
        // and rime gets no file, so its engine name serves as description.
        write(m_data.filePath(QStringLiteral("fcitx5/inputmethod/pinyin.conf")),
            "[InputMethod]\nName=Pinyin\nName[zh_CN]=拼音\n");
        write(m_data.filePath(QStringLiteral("fcitx5/inputmethod/wbx.conf")), "[InputMethod]\nName=Wubi\n");
        m_profile = m_data.filePath(QStringLiteral("profile"));
        // The sections are out of order on purpose. Items must be sorted by number, giving 0, 1,
        // 2, 10; sorted as text, 10 would come before 2. The Name of the group itself must not be
        // taken for an engine, and keyboard-de belongs to the other group.
        write(m_profile,
            "[Groups/0/Items/10]\nName=rime\nLayout=\n\n"
            "[Groups/0/Items/0]\n# Name\nName=keyboard-us\nLayout=\n\n"
            "[Groups/0/Items/2]\nName=wbx\n\n"
            "[Groups/0/Items/1]\nName=pinyin\n\n"
            "[Groups/1]\nName=Other\n\n[Groups/1/Items/0]\nName=keyboard-de\n\n"
            "[Groups/0]\nName=默认\nDefault Layout=us\nDefaultIM=pinyin\n\n"
            "[GroupOrder]\n0=默认\n1=Other\n");
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_oldData); }

    static void write(const QString& path, const char* text)
    {
        QFile f(path);
        // A failed ASSERT returns from write() but not from SetUp.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir m_data;
    QByteArray m_oldData;
    QString m_profile;
};

TEST_F(Fcitx5Test, EnginesComeFromTheCurrentGroupInItemOrder)
{
    FakeTools tools;
    tools.answers[QStringLiteral("fcitx5-remote")] = QStringLiteral("2\n");
    Fcitx5Backend fcitx(tools.runner(), m_profile);
    // Items 0, 1, 2 and 10 of the first group. The plain layout gets an empty description, as with
    // IBus.
    const QList<InputEngine> expected { { QStringLiteral("keyboard-us"), QString() },
        { QStringLiteral("pinyin"), QStringLiteral("拼音") },
        { QStringLiteral("wbx"), QStringLiteral("Wubi") },
        { QStringLiteral("rime"), QStringLiteral("rime") } };
    EXPECT_EQ(fcitx.engines(), expected);
}

TEST_F(Fcitx5Test, NotRunningReportsNothingAndSwitchingUsesAnArgumentList)
{
    // No answers are set, so the status call fails. The profile is readable all the same and must
    // not be reported while the framework is not running.
    FakeTools tools;
    Fcitx5Backend fcitx(tools.runner(), m_profile);
    EXPECT_TRUE(fcitx.engines().isEmpty());
    tools.answers[QStringLiteral("fcitx5-remote")] = QString(); // answers, but says nothing
    EXPECT_TRUE(fcitx.engines().isEmpty());
    tools.calls.clear();
    // The result is ignored because the table has no answer for this command; what counts is that
    // the name stays a single argument.
    fcitx.activate(QStringLiteral("pinyin $(id)"));
    const QStringList call { QStringLiteral("fcitx5-remote"), QStringLiteral("-s"),
        QStringLiteral("pinyin $(id)") };
    EXPECT_EQ(tools.calls, QList<QStringList> { call });
    // A name from the profile never reaches outside the description folder.
    EXPECT_EQ(
        Fcitx5Backend::describe(QStringLiteral("../../etc/passwd")), QStringLiteral("../../etc/passwd"));
}

TEST_F(Fcitx5Test, RunningWithoutAFocusedWindowStillReportsTheProfile)
{
    // What fcitx5-remote 5.0 printed under Xvfb before any window had the
    // focus: state 0 ("closed") and an empty current input method.
    FakeTools tools;
    tools.answers[QStringLiteral("fcitx5-remote")] = QStringLiteral("0\n");
    tools.answers[QStringLiteral("fcitx5-remote -n")] = QStringLiteral("\n");
    // This is the Name of group 0 in the profile, the group whose four items are expected below.
    tools.answers[QStringLiteral("fcitx5-remote -q")] = QStringLiteral("默认\n");
    Fcitx5Backend fcitx(tools.runner(), m_profile);
    ASSERT_EQ(fcitx.engines().size(), 4);
    EXPECT_EQ(fcitx.engines()[1].name, QStringLiteral("pinyin"));
    // Not running: the tool aborts ("Failed to create dbus connection").
    FakeTools none;
    // Empty output as in the silent case, but with a failing exit code as well.
    none.answers[QStringLiteral("fcitx5-remote")] = QString();
    none.failing << QStringLiteral("fcitx5-remote");
    EXPECT_TRUE(Fcitx5Backend(none.runner(), m_profile).engines().isEmpty());
}

TEST(InputBackend, DetectionTakesTheFrameworkThatReportsEngines)
{
    // With an empty table neither framework reports engines, and the result is a null pointer, not
    // a backend without engines.
    FakeTools none;
    EXPECT_EQ(detectInputBackend(none.runner()), nullptr);

    FakeTools ibus;
    // "ibus read-config" is left unanswered: the engine list alone is enough for detection.
    ibus.answers[QStringLiteral("ibus list-engine")] = ibusList;
    std::unique_ptr<InputBackend> b = detectInputBackend(ibus.runner());
    ASSERT_NE(b, nullptr);
    EXPECT_NE(dynamic_cast<IBusBackend*>(b.get()), nullptr);
}

TEST(InputBackend, HandlesAreStableAndMarkInputMethods)
{
    const InputEngine pinyin { QStringLiteral("pinyin"), QStringLiteral("拼音") };
    const InputEngine us { QStringLiteral("keyboard-us"), QString() };
    const quint32 h = inputEngineHandle(pinyin);
    EXPECT_EQ(h, inputEngineHandle(pinyin));
    // The top bit tells an input method from a plain layout, so code holding just the handle can
    // still make the distinction. A layout's handle has the bit clear but must not be 0.
    EXPECT_TRUE(h & 0x80000000u);
    EXPECT_FALSE(inputEngineHandle(us) & 0x80000000u);
    EXPECT_NE(inputEngineHandle(us), 0u);
    EXPECT_NE(h, inputEngineHandle({ QStringLiteral("wubi"), QStringLiteral("五笔") }));
    // The same on every run: a fixed hash, not a seeded one.
    EXPECT_EQ(inputEngineHandle(us), 0x5CF16B99u);
}

} // namespace

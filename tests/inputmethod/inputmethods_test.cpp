/*
 * Drives InputMethods through a fake backend that appends the name of each activated engine to a
 * list, so what was switched is read from that list. A test sets the backend first, then runs the
 * start-up order, and only then chooses or switches. The choice travels between InputMethods
 * objects through Settings, which is cleared around each test so that no choice leaks into the
 * next one.
 */
#include "editor/inputmethods.h"
#include "prefs/settings.h"

#include "tests/inputmethod/fakeinputbackend.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

class InputMethodsTest : public ::testing::Test
{
protected:
    void SetUp() override { clearSettings(); }
    void TearDown() override { clearSettings(); }

    // The start-up order: read, enumerate, read again.
    void startUp(InputMethods& im)
    {
        im.readInputMethodSetting(settings);
        im.enumerateInputMethods();
        // This second reading can fall back to the plain layout when nothing is stored, because
        // that layout's handle is known only after the enumeration.
        im.readInputMethodSetting(settings);
    }

    Settings settings;
    QStringList activations;
};

TEST_F(InputMethodsTest, NothingStoredChoosesThePlainLayout)
{
    FakeInputBackend backend(threeEngines(), &activations);
    InputMethods im;
    im.setBackend(&backend);
    startUp(im);
    ASSERT_TRUE(im.layoutsKnown());
    ASSERT_EQ(im.layoutList().size(), 3);
    EXPECT_EQ(im.plainLayout(), im.layoutList()[1].handle);
    EXPECT_EQ(im.chosenInputMethod(), im.plainLayout());
    EXPECT_EQ(InputMethods::caption(im.layoutList()[0]), QStringLiteral("拼音"));
    EXPECT_EQ(InputMethods::caption(im.layoutList()[1]), QStringLiteral("英语（美国）"));
    im.inputMethodOn();
    im.inputMethodOff();
    // On and off both aim at the plain layout here, and the second request is still passed on:
    // equal targets are not merged.
    EXPECT_EQ(activations, (QStringList { QStringLiteral("keyboard-us"), QStringLiteral("keyboard-us") }));
}

TEST_F(InputMethodsTest, ChoiceIsStoredSignedAndSurvivesARestart)
{
    FakeInputBackend backend(threeEngines(), &activations);
    {
        InputMethods im;
        im.setBackend(&backend);
        startUp(im);
        // Choices count menu positions, where 0 is the heading, so 3 means layoutList()[2].
        im.selectInputMethod(3, settings);
        const quint32 wubi = im.layoutList()[2].handle;
        EXPECT_EQ(im.chosenInputMethod(), wubi);
        // The unsigned 32-bit handle is stored as signed decimal text, and the lookup ignores the
        // case of group and key.
        EXPECT_EQ(settings.value(QStringLiteral("setting"), QStringLiteral("imeset")),
            QString::number(qint32(wubi)));
        EXPECT_TRUE(settings.value(QStringLiteral("Setting"), QStringLiteral("ImeSet")).startsWith(u'-'));
        im.selectInputMethod(0, settings); // the heading is no choice
        im.selectInputMethod(4, settings);
        EXPECT_EQ(im.chosenInputMethod(), wubi);
    }
    InputMethods again;
    again.setBackend(&backend);
    startUp(again);
    // Holds only if an engine gets the same handle in every enumeration, since the stored number
    // is all that links the two objects.
    EXPECT_EQ(again.chosenInputMethod(), again.layoutList()[2].handle);
    again.inputMethodOn();
    again.inputMethodOff();
    EXPECT_EQ(activations, (QStringList { QStringLiteral("wubi"), QStringLiteral("keyboard-us") }));
}

TEST_F(InputMethodsTest, WithoutLayoutsNothingSwitches)
{
    settings.setValue(QStringLiteral("Setting"), QStringLiteral("ImeSet"), QStringLiteral("-5"));
    FakeInputBackend empty({}, &activations);
    // A null backend and one without engines must behave alike, even with a choice stored.
    for (InputBackend* b : { static_cast<InputBackend*>(nullptr), static_cast<InputBackend*>(&empty) }) {
        InputMethods im;
        im.setBackend(b);
        startUp(im);
        EXPECT_FALSE(im.layoutsKnown());
        EXPECT_TRUE(im.layoutList().isEmpty());
        im.inputMethodOn();
        im.inputMethodOff();
    }
    EXPECT_TRUE(activations.isEmpty());
}

TEST_F(InputMethodsTest, AStoredHandleOfNoInstalledLayoutSwitchesNothingOn)
{
    settings.setValue(QStringLiteral("Setting"), QStringLiteral("ImeSet"), QStringLiteral("-123456"));
    FakeInputBackend backend(threeEngines(), &activations);
    InputMethods im;
    im.setBackend(&backend);
    startUp(im);
    // The unmatched handle is kept as read: -123456 becomes 4294843840.
    EXPECT_EQ(im.chosenInputMethod(), quint32(qint32(-123456)));
    im.inputMethodOn();
    EXPECT_TRUE(activations.isEmpty());
    // Switching off needs only the plain layout, so it works although the chosen handle matches
    // nothing.
    im.inputMethodOff();
    EXPECT_EQ(activations, QStringList { QStringLiteral("keyboard-us") });
}

TEST_F(InputMethodsTest, OnlyTheFirstSixteenAreTakenAndTheLastPlainOneIsPlain)
{
    QList<InputEngine> many;
    for (int i = 0; i < 20; ++i)
        many.append(
            { QStringLiteral("e%1").arg(i), i % 5 == 0 ? QString() : QStringLiteral("输入法%1").arg(i) });
    FakeInputBackend backend(many, &activations);
    InputMethods im;
    im.setBackend(&backend);
    startUp(im);
    // Of e0 to e19 the list keeps e0 to e15; the rest are dropped.
    ASSERT_EQ(im.layoutList().size(), InputMethods::MaxLayouts);
    EXPECT_EQ(im.layoutList().back().engine, QStringLiteral("e15"));
    // e0, e5, e10 and e15 are plain; e15 is the last of them.
    EXPECT_EQ(im.plainLayout(), im.layoutList()[15].handle);
}

} // namespace

#pragma once
// Finding and working the controls of a dialog by their names.

#include "controls/ui/button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace velmora::test {

template <typename T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1StringView(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

inline void click(QWidget* dialog, const char* button)
{
    auto* b = child<Button>(dialog, button);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

// Types the text into the widget as key presses that carry it, as an input
// method delivers Chinese (QTest::keyClicks knows ASCII keys only).
inline void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Runs the step on the modal dialog once it is up (from inside its own loop).
inline void whenModal(std::function<void(QWidget*)> step)
{
    QTimer::singleShot(0, qApp, [step = std::move(step)] {
        QWidget* w = QApplication::activeModalWidget();
        EXPECT_NE(w, nullptr) << "no modal dialog came up";
        if (w)
            step(w);
    });
}

// No minimise, maximise or close box.
inline bool hasOnlyTitle(const QWidget* w)
{
    const Qt::WindowFlags f = w->windowFlags();
    return f.testFlag(Qt::CustomizeWindowHint) && f.testFlag(Qt::WindowTitleHint)
        && !f.testFlag(Qt::WindowCloseButtonHint) && !f.testFlag(Qt::WindowMinimizeButtonHint)
        && !f.testFlag(Qt::WindowMaximizeButtonHint) && !f.testFlag(Qt::WindowSystemMenuHint);
}

} // namespace velmora::test

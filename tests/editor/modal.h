#pragma once
// Drives a modal dialog from inside its own event loop: the step runs once the
// dialog is up, on the active modal widget.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace velmora::test {

inline void whenModal(std::function<void(QWidget*)> step)
{
    QTimer::singleShot(0, qApp, [step = std::move(step)] {
        QWidget* w = QApplication::activeModalWidget();
        EXPECT_NE(w, nullptr) << "no modal dialog came up";
        if (w)
            step(w);
    });
}

} // namespace velmora::test

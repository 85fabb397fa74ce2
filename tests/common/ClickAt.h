#pragma once

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

// Clicks the window at a point of `control` (its middle by default) as the user does: the click
// goes through the window system to whatever lies on top there, which must be the control.
inline void ClickAt(const QWidget* control, Qt::MouseButton button = Qt::LeftButton,
                    std::optional<QPoint> at = {}) {
    QWidget* window = control->window();
    const QPoint point = control->mapTo(window, at.value_or(control->rect().center()));
    const QWidget* shown = window->childAt(point);
    EXPECT_TRUE(shown == control || control->isAncestorOf(shown))
        << control->metaObject()->className() << " lies beneath "
        << (shown ? shown->metaObject()->className() : "nothing");
    QTest::mouseClick(window->windowHandle(), button, {}, point);
}

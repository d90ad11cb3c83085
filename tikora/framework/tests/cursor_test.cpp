/*
 * Checks that SetCursor hands back the cursor it replaces and mirrors the wait cursor into Qt's
 * application-wide override cursor, which goes away again once the null handle returned by the
 * first call is set back.
 */
#include "framework/cursor.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include "framework/application.h"

namespace fw {
namespace {

TEST(CursorTest, WaitCursorShowsUntilThePreviousOneIsSetAgain) {
    Application app("UHR");
    EXPECT_EQ(LoadCursor(nullptr, 1), nullptr);
    const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    const HCURSOR previous = SetCursor(wait);
    EXPECT_EQ(previous, nullptr);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(SetCursor(previous), wait);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace fw

// SPDX-License-Identifier: Apache-2.0
// Room for a new window among the open ones, in the part of the workspace in view.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "windowPlacement.h"

using vexa::freePlace;

namespace {

// One row of the table: the new window's size, the open windows, the part of the workspace in
// view, and the top-left corner expected, or nullopt when nothing fits.
struct PlaceCase {
    const char *name;
    QSize size;
    std::vector<QRect> open;
    QRect view;
    std::optional<QPoint> place;
};

// Googletest prints a parameter through this, so a failing case is named rather than dumped as
// bytes.
void PrintTo(const PlaceCase &c, std::ostream *os) { *os << c.name; }

class FreePlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(FreePlace, IsTheFirstRoomRowByRow)
{
    const PlaceCase &c = GetParam();
    EXPECT_EQ(freePlace(c.size, c.open, c.view), c.place);
}

const QRect kView(0, 0, 800, 600);

// The cases keep a 4-pixel gap beside an open window: one at x 20 and 300 wide ends at 320, so the
// next goes to 324 at the view's top, y 0, not level with it. With windows at 0 and 304 the row
// reaches 604, and 608 + 300 passes 800, so the next try is 200 + 4 = 204 down at x 0. Points stay
// in workspace coordinates: a view at 1000,500 gives 1304,500.
INSTANTIATE_TEST_SUITE_P(
    Cases, FreePlace,
    testing::Values(PlaceCase{"EmptyViewTopLeft", {300, 200}, {}, kView, QPoint(0, 0)},
                    PlaceCase{"BesideTheFirstWindow", {300, 200}, {QRect(20, 20, 300, 200)}, kView, QPoint(324, 0)},
                    PlaceCase{"BelowWhenTheRowIsFull",
                              {300, 200},
                              {QRect(0, 0, 300, 200), QRect(304, 0, 300, 200), QRect(610, 100, 190, 50)},
                              kView,
                              QPoint(0, 204)},
                    PlaceCase{"NoRoomInView", {300, 200}, {QRect(0, 0, 800, 600)}, kView, std::nullopt},
                    PlaceCase{"LargerThanTheView", {900, 200}, {}, kView, std::nullopt},
                    PlaceCase{"InTheScrolledView",
                              {300, 200},
                              {QRect(1000, 500, 300, 200)},
                              QRect(1000, 500, 800, 600),
                              QPoint(1304, 500)},
                    PlaceCase{"WindowsOutsideTheViewDoNotCount", {300, 200}, {QRect(2000, 0, 300, 200)}, kView,
                              QPoint(0, 0)}),
    [](const auto &info) { return std::string(info.param.name); });

// Seed 33 makes every round the same on each run, so a failing round number printed below can be
// run again.
TEST(FreePlaceOfManyWindows, NeverCoversAnOpenWindowAndStaysInView)
{
    QRandomGenerator random(33);
    for (int round = 0; round < 200; ++round) {
        std::vector<QRect> open;
        // Up to 11 windows, some partly or wholly outside the 800 by 600 view, as x runs to 899
        // and y to 699.
        for (int i = random.bounded(12); i > 0; --i)
            open.emplace_back(random.bounded(900), random.bounded(700), 50 + random.bounded(300), 40 + random.bounded(250));
        const QSize size(60 + random.bounded(300), 40 + random.bounded(250));
        if (const std::optional<QPoint> place = freePlace(size, open, kView)) {
            const QRect placed(*place, size);
            EXPECT_TRUE(kView.contains(placed)) << round;
            for (const QRect &r : open)
                EXPECT_FALSE(r.intersects(placed)) << round;
        } else {
            // No room: no spot on a 4-pixel grid is free either.
            for (int y = 0; y + size.height() <= kView.height(); y += 4)
                for (int x = 0; x + size.width() <= kView.width(); x += 4) {
                    const QRect spot(QPoint(x, y), size);
                    // A spot counts as free only with a 4-pixel margin around it clear, the same
                    // gap the table cases expect.
                    const bool free = std::none_of(open.begin(), open.end(),
                                                   [&](const QRect &r) { return r.intersects(spot.adjusted(-4, -4, 4, 4)); });
                    // ASSERT ends the whole test at the first free spot rather than reporting
                    // every grid point of it.
                    ASSERT_FALSE(free) << round << " room at " << x << "," << y;
                }
        }
    }
}

} // namespace

// SPDX-License-Identifier: Apache-2.0
// Every value box of both group modules' windows, typed into as the user does: a text that
// cannot be read adds nothing to the remote-send text for the receiving processors.
#include <QTest>

#include "everyValueBox.h"
#include "groupFixture.h"

namespace vexa::test {
namespace {

TEST_F(GroupTest, UnreadableTextSendsNothingToTheReceiversAndATypedValueReplacesTheOldText)
{
    for (const group::GroupModel *model : {&group::kOctalink, &group::kDuolink}) {
        SCOPED_TRACE(model->moduleName);
        makeGroup(*model);
        workspace->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(workspace.get()));
        for (int c = 1; c <= model->controls; ++c)
            group->sends().set(c, 1, 1, true);
        ASSERT_EQ(group->showControls(), group::Group::ShowResult::Opened);
        group->controls().setWindowButton(group::GroupControls::WindowEq, true);
        pollText();
        const std::pair<const char *, widgets::Block *> windows[] = {
            {"controls", &group->controls()}, {"equaliser", &group->equaliser()}};
        for (const auto &[name, block] : windows) {
            ASSERT_TRUE(block->windowOpen()) << name;
            widgets::test::checkEveryValueBox(block->widget(), name, [this] { return !pollText().empty(); });
        }
    }
}

} // namespace
} // namespace vexa::test

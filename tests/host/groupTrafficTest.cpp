// SPDX-License-Identifier: Apache-2.0
// A group's traffic split by addressee: each processor gets what it would read of the whole
// text, and a text that a processor would refuse goes whole to all of them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "groupTraffic.h"

namespace vexa {
namespace {

std::map<int, std::string> slicesOf(const GroupTraffic &traffic)
{
    std::map<int, std::string> slices;
    for (int id = 0; id < GroupTraffic::kIds; ++id)
        if (const std::string *text = traffic.textFor(id))
            slices[id] = *text;
    return slices;
}

TEST(GroupTrafficSplit, EachIdGetsTheElementsThatNameIt)
{
    struct Case {
        const char *text;
        std::map<int, std::string> slices;
    };
    const std::string twice = "<device id = \"12\" alias = \"\" > \r\n\r\n<device id = \"12\" > \r\n<controls link = \"0\">"
                              "<gain channel = \"1\"/></controls></device>\r\n\r\n</device>";
    const Case cases[] = {
        {"", {}},
        {"<group/><other><device/></other>", {}},   // no ID: nobody
        {"<device id = \"3\"/><device id = \"4\"><a/></device>\r\n<device id = \"3\"><b/></device>",
         {{3, "<device id = \"3\"/>\r\n<device id = \"3\"><b/></device>\r\n"}, {4, "<device id = \"4\"><a/></device>\r\n"}}},
        {twice.c_str(), {{12, twice + "\r\n"}}},
        // Another ID nested inside: the whole element to both, as each reads its own part of it.
        {"<device id = \" 7 \"><device id = \"8\"/></device>",
         {{7, "<device id = \" 7 \"><device id = \"8\"/></device>\r\n"}, {8, "<device id = \" 7 \"><device id = \"8\"/></device>\r\n"}}},
        {"<device id = \"300\"/><device id = \"-2\"/>", {}},   // outside the table: nobody
        {"<device name = \"a\" version = \"2\" alias = \"\" x = \"1\" id = \"5\"/>", {}},   // beyond the four read
        // Two IDs among the four: the last counts, as the modules read it.
        {"<device id = \"4\" name = \"a\" version = \"2\" id = \"5\"/>",
         {{5, "<device id = \"4\" name = \"a\" version = \"2\" id = \"5\"/>\r\n"}}},
    };
    GroupTraffic traffic;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(traffic.split(c.text));
        EXPECT_EQ(slicesOf(traffic), c.slices);
    }
}

TEST(GroupTrafficSplit, TextsTheProcessorsWouldRefuseGoWholeToAll)
{
    GroupTraffic traffic;
    std::string deep;
    for (int i = 0; i < 1001; ++i)
        deep += "<a>";
    for (const std::string &text :
         {std::string("<device id = \"3\"><a></device>"), std::string("<device id = \"3\">"),
          std::string("<device id = \"3\"/></x>"), std::string("<device id = \"3\"/><device id = \"4\"><a></a></x>"),
          std::string("<device id = \"x3\"/>"), std::string("<device id = \"3\" name = \"a\" id = \"x\"/>"),
          std::string("<device id = \"3.0\"/>"), std::string("<device id = \"99999999999\"/>"),
          std::string("<device id = \"\"/>"), "<device id = \"3\">" + deep}) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_FALSE(traffic.split(text));
    }
    ASSERT_TRUE(traffic.split("<device id = \"9\"/>"));
    EXPECT_EQ(slicesOf(traffic), (std::map<int, std::string>{{9, "<device id = \"9\"/>\r\n"}}));
}

} // namespace
} // namespace vexa

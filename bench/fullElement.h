// SPDX-License-Identifier: Apache-2.0
// The element a processor with every block placed and every band, gain and name given writes
// into a project: the benchmarks' rig, and what their idle module answers DEVICE_SAVE with.
#pragma once

#include <cstdio>
#include <string>

namespace vexa::bench {

// Builds the element for one ID line by line, each line ended with CRLF. The window positions
// follow from the ID: for ID 3, x = 50 and y = 55, so the equaliser sits at 275, the graph at 500
// and the presets at 725. The gains use id % 30, so ID 3 gives "-3.5" and ID 30 gives "-0.5". The
// preset number is id % 100 + 1, so ID 254 gives preset 55.
inline std::string fullElement(int id)
{
    std::string t;
    char line[256];
    // Appends the n characters whose length snprintf returned, then the line end.
    auto add = [&](int n) { t.append(line, size_t(n)).append("\r\n"); };
    auto empty = [&] { t += "\r\n"; };
    const int x = 20 + id * 10, y = 40 + id * 5;
    add(std::snprintf(line, sizeof line, "<device id = \"%d\" name = \"znseries\" version = \"2.2\" alias = \"Amp %d stage left\">", id, id));
    empty();
    for (int c = 1; c <= 2; ++c) {
        add(std::snprintf(line, sizeof line, "<channel nr = \"%d\" name = \"Out %d %d\"/>", c, c, id));
        empty();
    }
    add(std::snprintf(line, sizeof line, "<controls link1 = \"0\" visible = \"1\" xpos = \"%d\" ypos = \"%d\">", x, y));
    for (int c = 1; c <= 2; ++c)
        add(std::snprintf(line, sizeof line, "  <gain channel = \"%d\" gain = \"-%d.5\" mute = \"0\" inv = \"%d\"/>", c, id % 30, c - 1));
    t += "</controls>\r\n\r\n";
    add(std::snprintf(line, sizeof line,
                      "<equalizer enabled = \"1\" activechannel = \"1\" xpos = \"%d\" ypos = \"%d\" visible = \"0\" link1 = \"0\">",
                      x + 225, y));
    // Writes 20 filter lines, ten bands for each of the two channels. Band b gets the gain "b - 6"
    // followed by ".5", so band 1 is -5.5 and band 10 is 4.5. Its frequency is 31 shifted left by
    // b - 1, which gives 31 for band 1 and 15872 for band 10.
    for (int c = 1; c <= 2; ++c)
        for (int b = 1; b <= 10; ++b)
            add(std::snprintf(line, sizeof line,
                              "  <filter channel = \"%d\" nr = \"%d\" gain = \"%d.5\" freq = \"%d.0\" q = \"1.4\" on = \"1\"/>", c,
                              b, b - 6, 31 << (b - 1)));
    t += "</equalizer>\r\n\r\n";
    add(std::snprintf(line, sizeof line, "<graph xpos = \"%d\" ypos = \"%d\" visible = \"0\"/>", x + 450, y));
    empty();
    t += "<status standby = \"0\"/>\r\n\r\n";
    add(std::snprintf(line, sizeof line, "<presets xpos = \"%d\" ypos = \"%d\" visible = \"0\" preset = \"%d\" name = \"Show %d\"/>",
                      x + 675, y, id % 100 + 1, id % 100 + 1));
    empty();
    t += "</device>\r\n";
    return t;
}

} // namespace vexa::bench

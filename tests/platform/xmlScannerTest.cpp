// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>

#include "xmlScanner.h"

using vexa::platform::XmlPart;
using vexa::platform::XmlScanner;

namespace {

// Renders every part as a compact trace: S(name a=v) E(name) T[text] e(name) C P
std::string trace(std::string_view text, bool normalize = false)
{
    XmlScanner s;
    s.setNormalize(normalize);
    s.load(text);
    std::string out;
    while (s.scan()) {
        switch (s.part()) {
        case XmlPart::StartTag:
        case XmlPart::EmptyTag:
            out += s.part() == XmlPart::StartTag ? "S(" : "e(";
            out += s.name();
            for (int i = 0; i < s.attributeCount(); ++i)
                out += " " + s.attributeName(i) + "=" + s.attributeValue(i);
            out += ")";
            break;
        case XmlPart::EndTag: out += "E(" + s.name() + ")"; break;
        case XmlPart::CharData: out += "T[" + s.content() + "]"; break;
        case XmlPart::Comment: out += "C"; break;
        case XmlPart::Pi: out += "P"; break;
        default: out += "?"; break;
        }
    }
    if (s.malformed())
        out += "!";
    return out;
}

} // namespace

TEST(XmlScanner, PartsOfMessagesAndFiles)
{
    struct Case { const char *text; bool normalize; const char *expected; };
    const Case cases[] = {
        {"<set device = \"0A\" id = \"64\" >0102</set>\r\n", false, "S(set device=0A id=64)T[0102]E(set)T[\r\n]"},
        {"<set id=\"01\">  </set>", true, "S(set id=01)E(set)"},
        {"<a> x </a>", true, "S(a)T[x]E(a)"},
        {"<?xml version=\"1.0\"?>\r\n<!-- C -->\r\n<r v = '2'/>", false, "PT[\r\n]CT[\r\n]e(r v=2)"},
        {"<n t=\"a&amp;b&lt;&#65;&#x42;\">&gt;&quot;&unknown;</n>", false, "S(n t=a&b<AB)T[>\"&unknown;]E(n)"},
        {"<a><b/></a><c></c>", false, "S(a)e(b)E(a)S(c)E(c)"},
        // Malformed input stops the scan; what came before stands.
        {"<set id=\"1\">01</set><set id=\"2", false, "S(set id=1)T[01]E(set)!"},
        {"<a x=1>", false, "!"},
        {"<a x=\"1\"y=\"2\">", false, "!"},
        {"<", false, "!"},
        {"</>", false, "!"},
        {"text only", false, "T[text only]"},
        {"", false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(trace(c.text, c.normalize), c.expected) << c.text;
}

TEST(XmlScanner, NameAndAttributesStayDuringCharacterData)
{
    XmlScanner s;
    s.load("<range top = \"10\" left = \"20\" />\r\n<x>");
    ASSERT_TRUE(s.scan());
    ASSERT_TRUE(s.scan());
    EXPECT_EQ(s.part(), XmlPart::CharData);
    EXPECT_EQ(s.name(), "range");
    ASSERT_EQ(s.attributeCount(), 2);
    EXPECT_EQ(*s.attribute("left"), "20");
    EXPECT_EQ(s.attribute("left", 1), nullptr);   // not among the first one
    EXPECT_EQ(s.attributeName(7), "");            // out of range is empty, not a crash
}

TEST(XmlScanner, ArbitraryBytesNeverCrash)
{
    std::string noise;
    unsigned v = 12345;
    for (int i = 0; i < 20000; ++i) {
        v = v * 1103515245u + 12345u;
        const char alphabet[] = "<>/=\"' ab?!-&;#x0\r\n";
        noise += alphabet[(v >> 16) % (sizeof alphabet - 1)];
    }
    for (size_t len = 0; len < noise.size(); len += 997) {
        XmlScanner s;
        s.load(std::string_view(noise).substr(0, len));
        int parts = 0;
        while (s.scan())
            ++parts;
        EXPECT_LE(parts, int(len));
    }
}

// Character data after an end tag belongs to no start tag: it must not report the attributes
// of the last child, or a reader would take a child's `enabled` for its parent's.
TEST(XmlScanner, AnEndTagReportsNoAttributes)
{
    XmlScanner s;
    s.load("<dynamic enabled = \"1\">\r\n  <gate enabled = \"0\"/>\r\n</dynamic>\r\n");
    std::string seen;
    while (s.scan())
        if (s.part() == XmlPart::EndTag || (s.part() == XmlPart::CharData && s.name() == "dynamic"))
            seen += s.name() + ":" + std::to_string(s.attributeCount()) + (s.attribute("enabled") ? "!" : "") + " ";
    EXPECT_EQ(seen, "dynamic:1! dynamic:0 dynamic:0 ");
}

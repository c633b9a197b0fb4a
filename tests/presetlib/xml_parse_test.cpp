/*
 * Tests XMLParse. LoadDocument replaces the current tree, and SelectNode finds the root by name
 * when given an empty XMLNode, otherwise the nth child element of that name. CountNodes and
 * ChildElement count and pick child elements, skipping comments, while GetNodeText and
 * GetNameAttribute fill a string only on success and otherwise leave it as it was. Nodes taken
 * from a document read as none once the reader loads again or is destroyed, and a load that fails
 * leaves nothing loaded.
 */
#include "xml/xml_parse.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/temp_folder.h"

namespace {

// The document mixes text with surrounding whitespace, empty and self-closing elements, comments
// among children, an AudioCC without a name, nested text with CDATA, and non-ASCII characters.
const char kDocument[] = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- a profile-like document -->
<Profile>
  <name>
     MP3  128 kbit/s
  </name>
  <Empty></Empty>
  <Closed/>
  <AudioCodes>
    <AudioCC name="first"><Oac>A</Oac></AudioCC>
    <AudioCC name="second"><Oac>B</Oac></AudioCC>
    <!-- not an element -->
    <Other/>
    <AudioCC><Oac>C</Oac></AudioCC>
  </AudioCodes>
  <Mixed>one<b> two </b><![CDATA[<three>]]></Mixed>
  <Accents>Voilà €</Accents>
</Profile>
)";

class XMLParseTest : public testing::Test {
protected:
    // Each test starts with kDocument loaded from the fixture's temporary folder.
    void SetUp() override { ASSERT_TRUE(reader.LoadDocument(WriteDocument("doc.xml", kDocument))); }

    // Writes `content` as the file `name` in the folder; returns its path.
    std::string WriteDocument(const std::string& name, const std::string& content) const {
        WriteFile(folder / name, content);
        return folder / name;
    }

    TempFolder folder;
    XMLParse reader;
};

TEST_F(XMLParseTest, NoneParentFindsOnlyTheRootElementByName) {
    const XMLNode root = reader.SelectNode(XMLNode(), "Profile", 0);
    ASSERT_TRUE(root);
    EXPECT_STREQ(root.name(), "Profile");
    // For the top level the index is ignored, so index 3 still gives the single root.
    EXPECT_EQ(reader.SelectNode(XMLNode(), "Profile", 3), root);  // index unused at the top
    EXPECT_FALSE(reader.SelectNode(XMLNode(), "Default", 0));
    // "name" exists only below the root, and an empty parent searches just the top level.
    EXPECT_FALSE(reader.SelectNode(XMLNode(), "name", 0));  // not searched below the root
    EXPECT_FALSE(reader.SelectNode(root, "Default", 0));
}

TEST_F(XMLParseTest, SelectsAndCountsChildElementsByPosition) {
    const XMLNode codes =
        reader.SelectNode(reader.SelectNode(XMLNode(), "Profile", 0), "AudioCodes", 0);
    ASSERT_TRUE(codes);
    EXPECT_EQ(reader.CountNodes("AudioCC", codes), 3);
    // An empty name counts every child element: 3 AudioCC plus Other gives 4, and the comment is
    // not counted.
    EXPECT_EQ(reader.CountNodes("", codes), 4);  // every child element, comments left out
    EXPECT_EQ(reader.CountNodes("Missing", codes), 0);
    // Unlike SelectNode, CountNodes with an empty parent counts nothing.
    EXPECT_EQ(reader.CountNodes("AudioCC", XMLNode()), 0);

    std::string oac;
    ASSERT_TRUE(reader.GetNodeText("Oac", reader.SelectNode(codes, "AudioCC", 0), oac));
    EXPECT_EQ(oac, "A");
    ASSERT_TRUE(reader.GetNodeText("Oac", reader.SelectNode(codes, "AudioCC", 1), oac));
    EXPECT_EQ(oac, "B");
    ASSERT_TRUE(reader.GetNodeText("Oac", reader.SelectNode(codes, "AudioCC", 2), oac));
    EXPECT_EQ(oac, "C");
    EXPECT_FALSE(reader.SelectNode(codes, "AudioCC", 3));
    EXPECT_FALSE(reader.SelectNode(codes, "AudioCC", -1));

    // By position among all child elements, whatever their names.
    std::vector<std::string> names;
    for (int index = 0; index < 4; ++index)
        names.push_back(reader.ChildElement(codes, index).name());
    EXPECT_EQ(names[0], "AudioCC");
    EXPECT_EQ(names[3], "AudioCC");
    EXPECT_EQ(names[1], "AudioCC");
    EXPECT_EQ(names[2], "Other");
    EXPECT_FALSE(reader.ChildElement(codes, 4));
    EXPECT_FALSE(reader.ChildElement(codes, -1));
    EXPECT_FALSE(reader.ChildElement(XMLNode(), 0));
}

TEST_F(XMLParseTest, ReadsElementTextTrimmedAtBothEnds) {
    const XMLNode root = reader.SelectNode(XMLNode(), "Profile", 0);
    struct Case {
        const char* element;
        const char* text;
    };
    // Only the ends are trimmed: "name" keeps its inner double space, and Mixed joins "one", " two
    // " and the CDATA "<three>" into "one two <three>".
    for (const Case& c :
         {Case{"name", "MP3  128 kbit/s"}, Case{"Empty", ""}, Case{"Closed", ""},
          Case{"Mixed", "one two <three>"}, Case{"Accents", "Voil\xc3\xa0 \xe2\x82\xac"}}) {
        // Starting from "previous" shows that success overwrites the string, even with empty text.
        std::string text = "previous";
        EXPECT_TRUE(reader.GetNodeText(c.element, root, text)) << c.element;
        EXPECT_EQ(text, c.text) << c.element;
    }

    std::string untouched = "previous";
    EXPECT_FALSE(reader.GetNodeText("Missing", root, untouched));
    // An empty element name selects nothing here, unlike CountNodes, where it means any element.
    EXPECT_FALSE(reader.GetNodeText("", root, untouched));
    EXPECT_EQ(untouched, "previous");
}

// Text is gathered without recursion: no nesting depth can exhaust the stack.
TEST_F(XMLParseTest, ReadsTheTextOfAnyNestingDepth) {
    // 200000 nested elements would be deep enough to exhaust the stack with one call per level.
    // The expected "startdeepnexttail" shows the pieces joined with nothing between them, with "
    // start" trimmed at the front and "tail " at the end.
    constexpr int kDepth = 200000;
    std::string document = "<Profile><name> start";
    for (int i = 0; i < kDepth; ++i) document += "<a>";
    document += "deep";
    for (int i = 0; i < kDepth; ++i) document += "</a>";
    document += "<b>next</b>tail </name></Profile>";
    ASSERT_TRUE(reader.LoadDocument(WriteDocument("deep.xml", document)));
    std::string text;
    ASSERT_TRUE(reader.GetNodeText("name", reader.SelectNode(XMLNode(), "Profile", 0), text));
    EXPECT_EQ(text, "startdeepnexttail");
}

TEST_F(XMLParseTest, ReadsTheNameAttribute) {
    const XMLNode codes =
        reader.SelectNode(reader.SelectNode(XMLNode(), "Profile", 0), "AudioCodes", 0);
    std::string name = "previous";
    EXPECT_TRUE(reader.GetNameAttribute(reader.SelectNode(codes, "AudioCC", 1), name));
    EXPECT_EQ(name, "second");

    name = "previous";
    // The third AudioCC has no name attribute, so the call fails and the string keeps its earlier
    // value.
    EXPECT_FALSE(reader.GetNameAttribute(reader.SelectNode(codes, "AudioCC", 2), name));
    EXPECT_FALSE(reader.GetNameAttribute(XMLNode(), name));
    EXPECT_EQ(name, "previous");
}

TEST_F(XMLParseTest, ConvertsOtherEncodingsToUtf8) {
    // "<Profile><name>é</name></Profile>" as UTF-16 little-endian with its byte order mark.
    std::string utf16("\xff\xfe", 2);
    for (char c : std::string("<Profile><name>\xe9</name></Profile>")) {
        utf16 += c;
        utf16 += '\0';
    }
    ASSERT_TRUE(reader.LoadDocument(WriteDocument("utf16.xml", utf16)));
    std::string text;
    ASSERT_TRUE(reader.GetNodeText("name", reader.SelectNode(XMLNode(), "Profile", 0), text));
    EXPECT_EQ(text, "\xc3\xa9");
}

TEST_F(XMLParseTest, AfterAFailedLoadEveryOperationFails) {
    const XMLNode root = reader.SelectNode(XMLNode(), "Profile", 0);
    ASSERT_TRUE(root);
    const std::string pipe = folder / "pipe.xml";
    // LoadDocument must turn the pipe away without opening it to read, or the test would hang.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);  // opening it for reading would block
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"not XML", WriteDocument("bad.xml", "this is not XML <")},
        {"unclosed element", WriteDocument("open.xml", "<Profile><name>x</name>")},
        {"empty file", WriteDocument("empty.xml", "")},
        {"no root element", WriteDocument("comment.xml", "<?xml version=\"1.0\"?><!-- -->")},
        {"missing file", folder / "missing.xml"},
        {"a folder", folder.PathWithoutSlash()},
        {"a pipe", pipe},
        {"empty path", ""},
    };
    for (const Case& c : cases) {
        // A good document is loaded before each case, so the checks show that a failed load also
        // discards the tree that was there before.
        ASSERT_TRUE(reader.LoadDocument(folder / "doc.xml"));
        EXPECT_FALSE(reader.LoadDocument(c.path)) << c.what;

        std::string text = "previous";
        EXPECT_FALSE(reader.SelectNode(XMLNode(), "Profile", 0)) << c.what;
        EXPECT_FALSE(reader.GetNodeText("Profile", XMLNode(), text)) << c.what;
        // The root cannot be found, so CountNodes receives none and gives 0.
        EXPECT_EQ(reader.CountNodes("", reader.SelectNode(XMLNode(), "Profile", 0)), 0) << c.what;
        EXPECT_EQ(text, "previous") << c.what;
    }
}

// Nodes kept past their document read as none instead of reaching the freed
// tree (under AddressSanitizer the old reads show as use after free).
TEST_F(XMLParseTest, NodesOfAReplacedDocumentReadAsNone) {
    const std::string other =
        WriteDocument("other.xml", "<Profile><AudioCC name=\"x\"/></Profile>");
    struct Case {
        const char* what;
        std::string next;  // loaded after the nodes were taken
        bool loads;
    };
    const Case cases[] = {
        {"another document", other, true},
        {"the same file again", folder / "doc.xml", true},
        {"a failed load", folder / "missing.xml", false},
        {"no path", "", false},
    };
    for (const Case& c : cases) {
        // Nodes are taken from a fresh load in each case so that each kind of reload is tested on
        // its own.
        ASSERT_TRUE(reader.LoadDocument(folder / "doc.xml"));
        const XMLNode root = reader.SelectNode(XMLNode(), "Profile", 0);
        const XMLNode codes = reader.SelectNode(root, "AudioCodes", 0);
        const XMLNode first = reader.SelectNode(codes, "AudioCC", 0);
        ASSERT_TRUE(first) << c.what;

        // Even reloading the same file makes the old nodes stale.
        EXPECT_EQ(reader.LoadDocument(c.next), c.loads) << c.what;
        std::string text = "previous";
        EXPECT_FALSE(first) << c.what;
        EXPECT_TRUE(!codes) << c.what;
        EXPECT_STREQ(first.name(), "") << c.what;
        EXPECT_FALSE(reader.GetNameAttribute(first, text)) << c.what;
        EXPECT_FALSE(reader.GetNodeText("Oac", first, text)) << c.what;
        EXPECT_EQ(reader.CountNodes("AudioCC", codes), 0) << c.what;
        EXPECT_FALSE(reader.SelectNode(codes, "AudioCC", 1)) << c.what;
        EXPECT_EQ(text, "previous") << c.what;
        // A stale node compares equal to an empty XMLNode.
        EXPECT_EQ(root, XMLNode()) << c.what;
        // A stale parent finds nothing, not even in the document loaded now.
        EXPECT_FALSE(reader.SelectNode(root, "Profile", 0)) << c.what;
        EXPECT_FALSE(reader.GetNodeText("Profile", root, text)) << c.what;
    }

    // Nodes outlive their reader harmlessly too.
    XMLNode orphan;
    {
        // The reader is destroyed at the end of this block, while `orphan` is still held outside
        // it.
        XMLParse gone;
        ASSERT_TRUE(gone.LoadDocument(other));
        orphan = gone.SelectNode(gone.SelectNode(XMLNode(), "Profile", 0), "AudioCC", 0);
        ASSERT_TRUE(orphan);
    }
    std::string text = "previous";
    EXPECT_FALSE(orphan);
    EXPECT_FALSE(reader.GetNameAttribute(orphan, text));
    EXPECT_EQ(text, "previous");
}

TEST(XMLParseFreshTest, NothingLoadedGivesNothing) {
    // A reader that has loaded nothing behaves like one whose load failed.
    XMLParse reader;
    std::string text = "previous";
    EXPECT_FALSE(reader.SelectNode(XMLNode(), "Profile", 0));
    EXPECT_FALSE(reader.GetNodeText("Profile", XMLNode(), text));
    EXPECT_FALSE(reader.GetNameAttribute(XMLNode(), text));
    EXPECT_EQ(text, "previous");
}

}  // namespace

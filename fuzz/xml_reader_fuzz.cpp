// The XML reader over any file: every operation on every element (up to a
// bound) must give an answer, never a crash.

#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "xml/xml_parse.h"

namespace {

// Visits elements in document order without recursion (a deep file must not
// overflow the harness's own stack), at most kMaxVisits of them.
constexpr int kMaxVisits = 2000;

void Exercise(const XMLParse& reader, XMLNode element, const std::string& name) {
    std::string text;
    reader.GetNameAttribute(element, text);
    reader.CountNodes("", element);
    reader.CountNodes(name, element);
    for (int index : {-1, 0, 1, 7}) reader.SelectNode(element, name, index);
    reader.GetNodeText(name, element, text);
    reader.GetNodeText(name, XMLNode(), text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    XMLParse reader;
    if (!reader.LoadDocument(fuzz::WriteScratchFile("doc.xml", data, size))) return 0;

    // The reader finds the root only by its name: learn the name from the parser.
    pugi::xml_document document;
    document.load_buffer(data, size);
    const std::string rootName = document.document_element().name();
    std::string text;
    reader.GetNodeText(rootName, XMLNode(), text);
    XMLNode root = reader.SelectNode(XMLNode(), rootName, 0);

    // The parser's tree says which children exist; the reader's handle to each
    // is found by name and position among its same-named siblings.
    std::vector<std::pair<pugi::xml_node, XMLNode>> pending;
    if (root) pending.emplace_back(document.document_element(), root);
    int visits = 0;
    while (!pending.empty() && visits < kMaxVisits) {
        const auto [parsed, node] = pending.back();
        pending.pop_back();
        const pugi::xml_node firstChild = parsed.first_child();
        Exercise(reader, node, firstChild.type() == pugi::node_element ? firstChild.name() : "");
        ++visits;
        for (pugi::xml_node child = parsed.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            int index = 0;
            for (pugi::xml_node before = child.previous_sibling(child.name()); before;
                 before = before.previous_sibling(child.name()))
                ++index;
            pending.emplace_back(child, reader.SelectNode(node, child.name(), index));
        }
    }
    reader.LoadDocument("");
    return 0;
}

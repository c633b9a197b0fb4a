// The XML reader over any file: every operation on every element (up to a
// bound) must give an answer, never a crash.

#include <pugixml.hpp>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "xml/xml_parse.h"

namespace {

// Visits elements in document order without recursion (a deep file must not
// overflow the harness's own stack), at most kMaxVisits of them.
constexpr int kMaxVisits = 2000;

void Exercise(const XMLParse& reader, XMLNode element) {
    std::string text;
    reader.GetNameAttribute(element, text);
    reader.CountNodes("", element);
    const XMLNode first = element.first_child();
    const std::string name = first ? first.name() : "";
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

    int visits = 0;
    for (XMLNode node = root; node && visits < kMaxVisits;) {
        if (node.type() == pugi::node_element) {
            Exercise(reader, node);
            ++visits;
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != root && !node.next_sibling()) node = node.parent();
        if (!node || node == root) break;
        node = node.next_sibling();
    }
    reader.LoadDocument("");
    return 0;
}

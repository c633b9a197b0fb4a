/*
 * Reads one XML file into a pugixml document and answers lookups on it through XMLNode handles.
 * LoadDocument and the destructor advance the shared generation before anything else, so every
 * node handed out earlier reads as none. Lookups check loaded_ and the parent, then walk pugixml
 * children; text lookups gather descendant character data without recursion and trim white space
 * at both ends.
 */
#include "xml/xml_parse.h"

#include <limits>
#include <optional>

#include "platform/regular_file.h"

namespace {

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Character data of the node and all its descendants, in document order. The
// walk goes down, along and back up the tree without recursion, so no nesting
// depth can exhaust the stack.
void AppendText(pugi::xml_node node, std::string& out) {
    pugi::xml_node current = node.first_child();
    while (current) {
        const pugi::xml_node_type type = current.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata) out += current.value();
        if (type == pugi::node_element && current.first_child()) {
            current = current.first_child();
            continue;
        }
        while (current != node && !current.next_sibling()) current = current.parent();
        if (current == node) break;
        current = current.next_sibling();
    }
}

std::string TrimmedText(pugi::xml_node node) {
    std::string text;
    AppendText(node, text);
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsXmlSpace(text[begin])) ++begin;
    while (end > begin && IsXmlSpace(text[end - 1])) --end;
    // With "  a b\n" begin becomes 2 and end 5, giving "a b"; all-space or empty text gives "".
    return text.substr(begin, end - begin);
}

}  // namespace

XMLParse::~XMLParse() {
    NextGeneration();
}

bool XMLParse::LoadDocument(const std::string& path) {
    // Advancing first means old nodes compare unequal to the new generation and never reach the
    // tree that reset() frees.
    NextGeneration();
    document_.reset();
    loaded_ = false;
    // Only regular files, opened without waiting: a pipe or device of that
    // name could block the reader, and a folder is not a document.
    if (path.empty()) return false;
    const std::optional<std::string> content =
        platform::ReadRegularFile(path, std::numeric_limits<std::size_t>::max());
    if (!content) return false;
    const pugi::xml_parse_result result = document_.load_buffer(content->data(), content->size());
    // A parse that reports success but leaves no root element is rejected too, so loaded_ true
    // always means a root exists.
    if (!result || !document_.document_element()) {
        document_.reset();
        return false;
    }
    loaded_ = true;
    return true;
}

XMLNode XMLParse::SelectNode(XMLNode parent, const std::string& name, int index) const {
    // A stale parent must give none here; its Raw() is empty and would otherwise search the whole
    // document like a none parent.
    if (!loaded_ || name.empty() || index < 0 || parent.IsStale()) return XMLNode();
    const pugi::xml_node from = parent.Raw();
    if (!from) return Wrap(document_.child(name.c_str()));
    int position = 0;
    for (pugi::xml_node child = from.child(name.c_str()); child;
         child = child.next_sibling(name.c_str())) {
        // Only same-named siblings are counted, so index 2 returns the third match.
        if (position++ == index) return Wrap(child);
    }
    return XMLNode();
}

XMLNode XMLParse::ChildElement(XMLNode parent, int index) const {
    const pugi::xml_node from = parent.Raw();
    if (!loaded_ || !from || index < 0) return XMLNode();
    int position = 0;
    for (pugi::xml_node child = from.first_child(); child; child = child.next_sibling()) {
        // Short-circuit keeps position from advancing on text or comment nodes, so only elements
        // count toward index.
        if (child.type() == pugi::node_element && position++ == index) return Wrap(child);
    }
    return XMLNode();
}

int XMLParse::CountNodes(const std::string& name, XMLNode parent) const {
    const pugi::xml_node from = parent.Raw();
    if (!loaded_ || !from) return 0;
    int count = 0;
    for (pugi::xml_node child = from.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && (name.empty() || name == child.name())) ++count;
    }
    return count;
}

bool XMLParse::GetNodeText(const std::string& name, XMLNode parent, std::string& text) const {
    if (!loaded_ || name.empty() || parent.IsStale()) return false;
    const pugi::xml_node from = parent.Raw();
    const pugi::xml_node element = from ? from.child(name.c_str()) : document_.child(name.c_str());
    if (!element) return false;
    text = TrimmedText(element);
    return true;
}

bool XMLParse::GetNameAttribute(XMLNode node, std::string& text) const {
    // No loaded_ check is needed: a none or stale node has an empty Raw(), whose attribute lookup
    // is empty, so this returns false.
    const pugi::xml_attribute attribute = node.Raw().attribute("name");
    if (!attribute) return false;
    text = attribute.value();
    return true;
}

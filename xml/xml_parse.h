#pragma once

// Read-only access to one XML file: the profile files, the profile icon list
// and the skin definition file are read through it.
//
// Element text is the text of the element and all its descendants (character
// data and CDATA, in document order), with white space (blank, tab, CR, LF) at
// its two ends removed; white space inside the text stays as written. Files in
// any encoding the parser recognises are read; every text handed out is UTF-8.
//
// Every operation fails quietly: false, 0 or a none node, never a message and
// never an exception. A node is a cheap handle (copy it freely, nothing to
// release); "none" is the empty node, tested with `!node`. A node belongs to
// the document that gave it: once the reader loads another document (or fails
// to), or is destroyed, the node reads as none, and as a parent it finds
// nothing (it never stands for the whole document as a none parent does).
//
// Used on one thread at a time; each user makes its own reader.

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>

// An element of a reader's document, or none. It carries the document
// generation it came from, so a node kept past its document never reaches
// the freed tree.
class XMLNode {
public:
    XMLNode() = default;

    explicit operator bool() const { return !Raw().empty(); }
    bool operator!() const { return Raw().empty(); }
    // The element's name; "" for none.
    const char* name() const { return Raw().name(); }

    friend bool operator==(const XMLNode& a, const XMLNode& b) { return a.Raw() == b.Raw(); }

private:
    friend class XMLParse;
    XMLNode(pugi::xml_node node, std::shared_ptr<const std::uint64_t> generation)
        : node_(node), generation_(std::move(generation)), born_(generation_ ? *generation_ : 0) {}

    // The parser's node while its document is still the one loaded, else empty.
    pugi::xml_node Raw() const {
        return generation_ && *generation_ == born_ ? node_ : pugi::xml_node();
    }
    // A node whose document has gone (as opposed to none).
    bool IsStale() const { return !node_.empty() && Raw().empty(); }

    pugi::xml_node node_;
    // The reader's current generation, shared with the reader (and outliving it).
    std::shared_ptr<const std::uint64_t> generation_;
    std::uint64_t born_ = 0;
};

class XMLParse {
public:
    XMLParse() = default;
    ~XMLParse();
    XMLParse(const XMLParse&) = delete;
    XMLParse& operator=(const XMLParse&) = delete;

    // Loads and parses the file, replacing any document held before. False
    // (and no document held) when the path is not a readable regular file or
    // not well-formed XML with a root element; an empty path just drops the
    // document and gives false.
    bool LoadDocument(const std::string& path);

    // The child element `name` of `parent`. With parent none the document
    // itself is searched, which finds the root element when it has that name
    // (index unused). Otherwise index 0 is the first such child and index n the
    // (n + 1)-th. None when nothing is loaded, nothing matches, or index < 0.
    XMLNode SelectNode(XMLNode parent, const std::string& name, int index) const;

    // The (index + 1)-th child element of `parent`, whatever its name; none
    // when there is no such child, parent is none or index < 0.
    XMLNode ChildElement(XMLNode parent, int index) const;

    // Number of child elements `name` of `parent`; an empty name counts every
    // child element. 0 when parent is none.
    int CountNodes(const std::string& name, XMLNode parent) const;

    // Text of the first child element `name` of `parent` (of the document when
    // parent is none) into `text`. False, leaving `text` untouched, when
    // nothing is loaded, the name is empty or no such element exists.
    bool GetNodeText(const std::string& name, XMLNode parent, std::string& text) const;

    // Value of the attribute "name" of `node` into `text`; false, leaving
    // `text` untouched, when the node is none or has no such attribute.
    bool GetNameAttribute(XMLNode node, std::string& text) const;

private:
    XMLNode Wrap(pugi::xml_node node) const { return XMLNode(node, generation_); }
    // Every node handed out so far goes stale.
    void NextGeneration() { ++*generation_; }

    pugi::xml_document document_;
    bool loaded_ = false;
    std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(1);
};

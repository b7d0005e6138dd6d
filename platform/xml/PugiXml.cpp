/*
 * Converts between XmlElement trees and XML text with pugixml. write appends the root and its
 * children recursively, then saves the document unindented and without a declaration. read turns
 * whitespace-only input into no value and throws on malformed text; otherwise it copies the root
 * element back into an XmlElement tree.
 */
#include "platform/xml/PugiXml.h"

#include <pugixml.hpp>

#include <sstream>
#include <stdexcept>

namespace consumidor::platform::xml {

namespace {

void append(pugi::xml_node parent, const XmlElement& element) {
    pugi::xml_node node = parent.append_child(element.name.c_str());
    // Empty text adds no text node, so such an element is written as an empty tag.
    if (!element.text.empty()) {
        node.text().set(element.text.c_str());
    }
    for (const XmlElement& child : element.children) {
        append(node, child);
    }
}

XmlElement fromNode(const pugi::xml_node& node) {
    XmlElement element{.name = node.name(), .text = node.text().as_string()};
    for (const pugi::xml_node& child : node.children()) {
        // Comments and processing instructions are dropped; only element children are kept.
        if (child.type() == pugi::node_element) {
            element.children.push_back(fromNode(child));
        }
    }
    return element;
}

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

std::string PugiXml::write(const XmlElement& root) const {
    pugi::xml_document document;
    append(document, root);
    std::ostringstream text;
    document.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    return text.str();
}

std::optional<XmlElement> PugiXml::read(std::string_view text) const {
    // Empty or whitespace-only input means no document, not a parse error.
    if (blank(text)) {
        return std::nullopt;
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        throw std::runtime_error(std::string("not a well-formed XML document: ") +
                                 parsed.description());
    }
    return fromNode(document.document_element());
}

}  // namespace consumidor::platform::xml

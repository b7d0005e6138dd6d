#pragma once
// The port of XML documents: the HR badge service's request is written and its answer read
// through it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace consumidor::platform {

// An element: its name, its own text and its child elements in document order.
struct XmlElement {
    std::string name;
    std::string text;
    std::vector<XmlElement> children;

    // The first child element of that name, or null.
    const XmlElement* child(std::string_view childName) const {
        for (const XmlElement& c : children) {
            if (c.name == childName) {
                return &c;
            }
        }
        return nullptr;
    }
};

class Xml {
public:
    virtual ~Xml() = default;
    // The document's text with the element as its document element, without a declaration.
    virtual std::string write(const XmlElement& root) const = 0;
    // The document element of a text; nothing when the text is empty or blank. Throws
    // std::runtime_error when the text is not a well-formed document.
    virtual std::optional<XmlElement> read(std::string_view text) const = 0;
};

}  // namespace consumidor::platform

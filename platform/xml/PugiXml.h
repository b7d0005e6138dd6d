#pragma once
// XML documents on pugixml.

#include "platform/Xml.h"

namespace consumidor::platform::xml {

class PugiXml final : public Xml {
public:
    std::string write(const XmlElement& root) const override;
    std::optional<XmlElement> read(std::string_view text) const override;
};

}  // namespace consumidor::platform::xml

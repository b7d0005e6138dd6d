// Writing of data packets: toDataPacket.

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "db/datapacket/DataPacket.h"
#include "db/datapacket/PacketTypes.h"

namespace consumidor::db {
namespace {

// Collects each chunk pugixml saves into one string, in the order written, so that documentText
// can move the whole document out as text.
class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

// Bytes of 0x80 and above pass as they stand, so a name in UTF-8 with accented letters is accepted
// without decoding; a colon is never accepted.
bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Row values are attributes named after their fields, so a field name must be an XML name.
bool isXmlName(std::string_view name) {
    return !name.empty() && isNameStart(name.front()) &&
           std::all_of(name.begin() + 1, name.end(), isNameChar);
}

void requireWritableNames(const DataSet& ds) {
    for (const FieldDef& def : ds.fields()) {
        if (!isXmlName(def.name)) {
            throw DataError("field name '" + def.name + "' cannot be written as an XML name");
        }
    }
    requireDistinctFieldNames(ds);
}

// Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): "ção" is five
// bytes but three characters.
std::size_t characterCount(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The declared width, widened to the longest value: a narrower width would invite a reader to
// cut values short. At least 1, as a field of width 0 is not a valid declaration.
int textWidth(const DataSet& ds, int field) {
    // Declared size 0 with values "ab" and "ção" gives max(1, 2, 3) = 3.
    std::size_t width = static_cast<std::size_t>(std::max(1, ds.fields()[field].size));
    for (int row = 0; row < ds.recordCount(); ++row) {
        width = std::max(width, characterCount(ds.cellText(row, field)));
    }
    // A width beyond int's range is clamped rather than wrapped to a negative number.
    return static_cast<int>(std::min<std::size_t>(width, std::numeric_limits<int>::max()));
}

// True as soon as one integer lies outside the 32-bit range, such as 3000000000; nulls and other
// values are skipped, so a field with none of these is written as i4.
bool needs64Bits(const DataSet& ds, int field) {
    for (int row = 0; row < ds.recordCount(); ++row) {
        Value value = ds.cell(row, field);
        const auto* number = std::get_if<std::int64_t>(&value);
        if (number && (*number < std::numeric_limits<std::int32_t>::min() ||
                       *number > std::numeric_limits<std::int32_t>::max())) {
            return true;
        }
    }
    return false;
}

void appendField(pugi::xml_node fields, const DataSet& ds, int field) {
    const FieldDef& def = ds.fields()[field];
    pugi::xml_node node = fields.append_child("FIELD");
    node.append_attribute("attrname") = def.name.c_str();
    // Each dataset type is spelt as a packet type that packetType and datasetType map back to the
    // same dataset type; only text fields carry a WIDTH.
    switch (def.type) {
        case FieldType::Text:
            node.append_attribute("fieldtype") = "string";
            node.append_attribute("WIDTH") = textWidth(ds, field);
            break;
        case FieldType::Integer:
            node.append_attribute("fieldtype") = needs64Bits(ds, field) ? "i8" : "i4";
            break;
        case FieldType::Float:
            node.append_attribute("fieldtype") = "r8";
            break;
        case FieldType::Boolean:
            node.append_attribute("fieldtype") = "boolean";
            break;
        case FieldType::DateTime:
            node.append_attribute("fieldtype") = "dateTime";
            break;
    }
}

void appendMetadata(pugi::xml_node packet, const DataSet& ds) {
    pugi::xml_node metadata = packet.append_child("METADATA");
    pugi::xml_node fields = metadata.append_child("FIELDS");
    for (int field = 0; field < static_cast<int>(ds.fields().size()); ++field) {
        appendField(fields, ds, field);
    }
    metadata.append_child("PARAMS");
}

void appendRow(pugi::xml_node rowData, const DataSet& ds, int row) {
    pugi::xml_node node = rowData.append_child("ROW");
    for (int field = 0; field < static_cast<int>(ds.fields().size()); ++field) {
        // A null cell gets no attribute at all: packetText has no text for a null.
        if (ds.cellIsNull(row, field)) {
            continue;
        }
        auto text = packetText(ds.cell(row, field));
        if (!text) {
            // Rows are counted from 1 in the message.
            throw DataError("row " + std::to_string(row + 1) + ": value of field '" +
                            ds.fields()[field].name +
                            "' cannot be written (a text holding a NUL character or a date "
                            "outside the years 1 to 9999)");
        }
        // The field name serves as the attribute name; requireWritableNames has made sure it is an
        // XML name and unique.
        node.append_attribute(ds.fields()[field].name.c_str()) = text->c_str();
    }
}

void appendRows(pugi::xml_node packet, const DataSet& ds) {
    pugi::xml_node rowData = packet.append_child("ROWDATA");
    for (int row = 0; row < ds.recordCount(); ++row) {
        appendRow(rowData, ds, row);
    }
}

std::string documentText(const pugi::xml_document& doc) {
    StringWriter writer;
    // format_raw writes no indentation or line breaks, so values are saved exactly as given.
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.text);
}

void writeDataPacket(pugi::xml_document& doc, const DataSet& ds) {
    // The names are checked before any node is appended, so a bad name throws while the document
    // is still empty.
    requireWritableNames(ds);
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("standalone") = "yes";
    pugi::xml_node packet = doc.append_child("DATAPACKET");
    packet.append_attribute("Version") = "2.0";
    appendMetadata(packet, ds);
    appendRows(packet, ds);
}

}  // namespace

std::string toDataPacket(const DataSet& ds) {
    if (!ds.active()) {
        throw DataError("Cannot perform this operation on a closed dataset");
    }
    pugi::xml_document doc;
    // The copy with the filter turned off is written instead, so that rows hidden by the filter
    // are still saved; the caller's dataset keeps its filter.
    if (ds.filtered()) {
        // A filter only hides rows from view; the file keeps them all.
        DataSet everyRow(ds);
        everyRow.setFiltered(false);
        writeDataPacket(doc, everyRow);
    } else {
        writeDataPacket(doc, ds);
    }
    return documentText(doc);
}

}  // namespace consumidor::db

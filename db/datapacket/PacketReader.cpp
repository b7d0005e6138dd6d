// Reading of data packets: parseDataPacket.

#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Text.h"
#include "db/datapacket/DataPacket.h"
#include "db/datapacket/PacketTypes.h"

namespace consumidor::db {
namespace {

// One declared field: its definition in the dataset and how its row values are read.
struct DeclaredField {
    FieldDef def;
    std::string attrName;
    std::string fieldType;
    PacketType type;
};

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

void parseXml(std::string_view xml, pugi::xml_document& doc) {
    if (isBlank(xml)) {
        throw DataError("the data packet is empty");
    }
    auto result = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
        throw DataError("not well-formed XML: " + std::string(result.description()) +
                        " at offset " + std::to_string(result.offset));
    }
}

pugi::xml_node requiredChild(pugi::xml_node parent, const char* name) {
    pugi::xml_node child = parent.child(name);
    if (!child) {
        throw DataError(std::string("missing ") + name + " element in " + parent.name());
    }
    return child;
}

pugi::xml_node packetRoot(const pugi::xml_document& doc) {
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "DATAPACKET") {
        throw DataError("missing DATAPACKET element: the document's root is " +
                        std::string(root.name()));
    }
    return root;
}

// The elements of a list element (FIELDS, ROWDATA), all of which must be its items: anything
// else is data this reader does not understand and would silently drop.
std::vector<pugi::xml_node> items(pugi::xml_node list, std::string_view item) {
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node node : list.children()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        if (std::string_view(node.name()) != item) {
            throw DataError("unexpected element " + std::string(node.name()) + " in " +
                            list.name());
        }
        found.push_back(node);
    }
    return found;
}

DeclaredField readDeclaredField(pugi::xml_node field, int number) {
    DeclaredField column;
    column.attrName = field.attribute("attrname").value();
    if (column.attrName.empty()) {
        throw DataError("FIELD " + std::to_string(number) + " has no attrname");
    }
    // A field whose name is no valid XML name is stored under a substitute attrname.
    std::string_view fieldName = field.attribute("fieldname").value();
    column.def.name = core::repairedUtf8(fieldName.empty() ? column.attrName : fieldName);
    column.fieldType = field.attribute("fieldtype").value();
    std::string_view subType = field.attribute("SUBTYPE").value();
    auto type = packetType(column.fieldType, subType);
    if (!type) {
        throw DataError("field '" + column.def.name + "' has unsupported type '" +
                        column.fieldType + (subType.empty() ? "" : "' SUBTYPE '") +
                        std::string(subType) + "'");
    }
    column.type = *type;
    column.def.type = datasetType(type->kind);
    if (column.def.type == FieldType::Text) {
        column.def.size = std::max(0, field.attribute("WIDTH").as_int());
    }
    return column;
}

std::vector<DeclaredField> readDeclaredFields(pugi::xml_node fields) {
    std::vector<DeclaredField> columns;
    for (pugi::xml_node field : items(fields, "FIELD")) {
        columns.push_back(readDeclaredField(field, static_cast<int>(columns.size()) + 1));
    }
    return columns;
}

// Rows carrying a change log: only rows saved as they are (0) or inserted since (4) are
// whole records; originals, deletions and modification deltas are not.
void requireWholeRecord(pugi::xml_attribute rowState, const std::string& where) {
    std::string_view state = rowState.value();
    if (state != "0" && state != "4") {
        throw DataError(where + "holds an unmerged change (RowState " + std::string(state) +
                        "); only saved or inserted rows can be read");
    }
}

class RowReader {
public:
    explicit RowReader(const std::vector<DeclaredField>& columns)
        : columns_(columns), values_(columns.size()) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            byAttr_.emplace(columns[i].attrName, i);
        }
    }

    // Appends the values of one ROW element; 'number' counts rows from 1 for messages.
    void read(pugi::xml_node row, int number, DataSet& ds) {
        std::string where = "row " + std::to_string(number) + ": ";
        std::fill(values_.begin(), values_.end(), Value{});
        for (pugi::xml_attribute attr : row.attributes()) {
            auto found = byAttr_.find(attr.name());
            if (found != byAttr_.end()) {
                readValue(found->second, attr.value(), where);
            } else if (std::string_view(attr.name()) == "RowState") {
                requireWholeRecord(attr, where);
            } else {
                throw DataError(where + "attribute '" + attr.name() + "' is not a declared field");
            }
        }
        ds.appendRow(values_);
    }

private:
    void readValue(std::size_t index, std::string_view text, const std::string& where) {
        const DeclaredField& column = columns_[index];
        if (!isNull(values_[index])) {
            throw DataError(where + "field '" + column.def.name + "' appears twice");
        }
        // A file written by another program may hold bytes that are not UTF-8 (a Latin-1 name
        // without an encoding declaration): each ill-formed sequence becomes U+FFFD, so no
        // such byte is compared, shown or written anywhere.
        std::string repaired;
        if (!core::validUtf8(text)) {
            repaired = core::repairedUtf8(text);
            text = repaired;
        }
        auto value = parsePacketValue(column.type, text);
        if (!value) {
            throw DataError(where + "value of field '" + column.def.name + "' is not a valid " +
                            column.fieldType);
        }
        values_[index] = std::move(*value);
    }

    const std::vector<DeclaredField>& columns_;
    std::unordered_map<std::string_view, std::size_t> byAttr_;
    std::vector<Value> values_;
};

DataSet readDataSet(pugi::xml_node packet) {
    pugi::xml_node fields = requiredChild(requiredChild(packet, "METADATA"), "FIELDS");
    pugi::xml_node rows = requiredChild(packet, "ROWDATA");
    std::vector<DeclaredField> columns = readDeclaredFields(fields);
    std::vector<FieldDef> defs;
    for (const DeclaredField& column : columns) {
        defs.push_back(column.def);
    }
    DataSet ds(std::move(defs));
    requireDistinctFieldNames(ds);
    std::vector<pugi::xml_node> rowElements = items(rows, "ROW");
    ds.reserve(rowElements.size());
    RowReader reader(columns);
    int number = 0;
    for (pugi::xml_node row : rowElements) {
        reader.read(row, ++number, ds);
    }
    ds.first();
    return ds;
}

}  // namespace

DataSet parseDataPacket(std::string_view xml) {
    pugi::xml_document doc;
    parseXml(xml, doc);
    return readDataSet(packetRoot(doc));
}

}  // namespace consumidor::db

#pragma once
// The field types a data packet declares, and the text forms of their row values.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/CoreTypes.h"

namespace consumidor::db {

// How a row value of one packet field type is spelt.
enum class PacketKind { Text, Integer, Float, Boolean, Date, DateAndTime, Time };

struct PacketType {
    PacketKind kind = PacketKind::Text;
    std::int64_t min = 0;  // smallest value of an integer type
    std::int64_t max = 0;  // largest value of an integer type
};

// The packet type of a FIELD's fieldtype and SUBTYPE; nullopt for a type datasets cannot hold.
std::optional<PacketType> packetType(std::string_view fieldType, std::string_view subType);

// The dataset field type that holds values of a packet type.
FieldType datasetType(PacketKind kind);

// Converts a row value of a packet type; nullopt when the text is no value of that type.
std::optional<Value> parsePacketValue(const PacketType& type, std::string_view text);

// Row value text of a non-null cell; nullopt when the format cannot carry it (a text holding a
// NUL character, a date-time outside the years 1 to 9999).
std::optional<std::string> packetText(const Value& value);

// Throws DataError when two fields share a name, compared case-blind as lookups by name do:
// all but the first would be out of reach.
void requireDistinctFieldNames(const DataSet& ds);

}  // namespace consumidor::db

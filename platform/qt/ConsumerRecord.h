#pragma once
// The part of a consumer's row the registration screen edits: name, telephones, e-mail,
// address and postcode, read and written through the central database.
//
// The consumer is the client's consumer whose code (CDCONSUMIDOR) or identifier
// (CDIDCONSUMID) is the code the form shows, the code taking precedence. The form's client
// key may carry the "C" some fiscal printers put before client codes; when the key as given
// finds no consumer, it is tried without that letter.

#include <array>
#include <optional>
#include <string>

#include "db/Database.h"

namespace consumidor::platform::qt {

class ConsumerRecord {
  public:
    // One edited column, its caption and its width in characters.
    struct Field {
        const char* column;
        const char* caption;
        int maxLength;
    };
    static constexpr std::size_t kFieldCount = 8;
    static const std::array<Field, kFieldCount>& fields();

    // Empty when no consumer matches; throws core::DataError on a database error.
    static std::optional<ConsumerRecord> load(db::Database& database, const std::string& clientKey,
                                              const std::string& code);

    const std::string& client() const { return client_; }
    const std::string& consumer() const { return consumer_; }
    std::string& value(std::size_t field) { return values_.at(field); }
    const std::string& value(std::size_t field) const { return values_.at(field); }

    // Writes the values back and marks the row changed; throws core::DataError.
    void save(db::Database& database) const;

  private:
    std::string client_;
    std::string consumer_;
    std::array<std::string, kFieldCount> values_;
};

}  // namespace consumidor::platform::qt

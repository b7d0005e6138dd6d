#pragma once
// Brazilian taxpayer numbers: CPF check digits, the edit masks of natural persons and legal
// entities, and the adjustment of a typed number before it is looked up.

#include <string>
#include <string_view>

namespace consumidor::core {

// True when the text is 11 digits whose two check digits are right.
bool CPFOk(std::string_view cpf);

// Edit mask of a legal-entity number for a person type: "F" (natural person) gives
// "999.999.999-99;0;_", "J" (legal entity) "99.999.999/9999-99;0;_", anything else "".
std::string PictPess(std::string_view personType);

// Formats a value with an edit mask of the classic form "mask;save-literals;blank":
// '9' and '0' take the next character of the value, other mask characters are literals.
// With save-literals 0 the value holds only the characters that fill placeholders. Extra
// characters are dropped; missing ones show the blank character. An empty mask returns the
// value unchanged.
std::string FormatMaskText(std::string_view mask, std::string_view value);

// Adjusts a typed legal-entity number in place (digits only, left-padded with zeros to 11
// for a natural person or 14 for a legal entity) and returns its person type, "F" or "J".
// A number holding anything but digits, dots, dashes, slashes and blanks is left as typed
// and its person type is "".
std::string Ajusta_InscricaoKVO(std::string& number);

}  // namespace consumidor::core

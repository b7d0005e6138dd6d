#pragma once
// The columns the search dialog shows over the form's datasets.

#include <vector>

#include "platform/Ui.h"

namespace consumidor::consumer {

// Consumer lists (the queries that join the consumer's type).
std::vector<platform::SearchColumn> listColumns();
// Consumer lookups of the Enter chain (no type; the address reference shown last).
std::vector<platform::SearchColumn> lookupColumns();
// The host's clients, the legal-entity number shown with its person's mask.
std::vector<platform::SearchColumn> clientColumns();

}  // namespace consumidor::consumer

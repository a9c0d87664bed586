// Validation of a results.json text against schema/results.schema.json.
#pragma once

#include <string>
#include <string_view>

// Reads and compiles the schema at `schemaPath` once; false with the reason
// in `why` when it cannot.
bool loadResultsSchema(const std::string& schemaPath, std::string& why);

// True when `text` is a JSON document valid against the loaded schema;
// otherwise false with the first violations (their JSON pointers) in `why`.
bool validatesAgainstResultsSchema(std::string_view text, std::string& why);

// True when the loaded schema refuses each of a few copies of `validText` (a
// document it accepts) altered to break one rule (a constant, a closed
// object, a type); otherwise false with the copy it accepted in `why`.
bool rejectsAlteredCopies(std::string_view validText, std::string& why);

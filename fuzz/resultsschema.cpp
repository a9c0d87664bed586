// The one file that uses the JSON Schema validator (valijson, header-only,
// through its adapter of the JSON library the writer uses).  The schema is
// written to the 2020-12 vocabulary but uses only keywords whose meaning is
// the same in draft 7 (type, properties, required, additionalProperties,
// items as one schema, enum, const, oneOf, minimum, maximum, minItems,
// maxItems and $ref to JSON pointers into its own $defs), so the draft-7
// parser reads it as it is meant.
#include "fuzz/resultsschema.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validation_results.hpp>
#include <valijson/validator.hpp>

namespace {

std::unique_ptr<valijson::Schema> schema;

}  // namespace

bool loadResultsSchema(const std::string& schemaPath, std::string& why) {
    std::ifstream in(schemaPath);
    if (!in) {
        why = schemaPath + ": cannot be read";
        return false;
    }
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded()) {
        why = schemaPath + ": not a JSON document";
        return false;
    }
    try {
        auto parsed = std::make_unique<valijson::Schema>();
        valijson::SchemaParser parser(valijson::SchemaParser::kDraft7);
        parser.populateSchema(valijson::adapters::NlohmannJsonAdapter(document), *parsed);
        schema = std::move(parsed);
    } catch (const std::exception& e) {
        why = schemaPath + ": " + e.what();
        return false;
    }
    return true;
}

bool validatesAgainstResultsSchema(std::string_view text, std::string& why) {
    if (!schema) {
        why = "no schema loaded";
        return false;
    }
    const nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        why = "not a JSON document";
        return false;
    }
    valijson::Validator validator(valijson::Validator::kStrongTypes);
    valijson::ValidationResults results;
    if (validator.validate(*schema, valijson::adapters::NlohmannJsonAdapter(document), &results)) return true;
    std::ostringstream out;
    valijson::ValidationResults::Error error;
    for (int shown = 0; shown < 3 && results.popError(error); ++shown) {
        out << (shown > 0 ? "; " : "");
        for (const std::string& step : error.context) out << step;
        out << ": " << error.description;
    }
    why = out.str();
    return false;
}

// The one file that uses the JSON Schema validator (RapidJSON's, header-only:
// it validates while it reads the text, with no document tree, and keeps its
// working memory from one document to the next).  The schema is written to
// the 2020-12 vocabulary but uses only keywords whose meaning is the same in
// draft 4, which this validator knows (type, properties, required,
// additionalProperties, items as one schema, enum, oneOf, minimum, maximum,
// minItems, maxItems and $ref to JSON pointers into its own $defs), and
// `const`, which draft 4 lacks: each `const: X` is read as the `enum: [X]`
// it means.  The validator is tried on documents it must refuse, at load and
// on altered copies of the first valid document, so that a keyword it passed
// over silently could not leave the fuzzer without its oracle.
#include "fuzz/resultsschema.h"

#include <cstddef>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/schema.h>
#include <rapidjson/stringbuffer.h>

namespace {

struct CompiledSchema {
    rapidjson::Document source;  // the schema as read, kept alive for its strings
    std::unique_ptr<rapidjson::SchemaDocument> document;
    std::unique_ptr<rapidjson::SchemaValidator> validator;
};

std::unique_ptr<CompiledSchema> compiled;

void rewriteConst(rapidjson::Value& schema, rapidjson::Document::AllocatorType& allocator);

// The members of `map` (properties, $defs) are schemas; their names are not
// keywords.
void rewriteConstInMap(rapidjson::Value& map, rapidjson::Document::AllocatorType& allocator) {
    if (!map.IsObject()) return;
    // By position: comparing two of this library's member iterators is
    // ambiguous in C++20.
    for (rapidjson::SizeType i = 0; i < map.MemberCount(); ++i) {
        rewriteConst((map.MemberBegin() + static_cast<std::ptrdiff_t>(i))->value, allocator);
    }
}

void rewriteConst(rapidjson::Value& schema, rapidjson::Document::AllocatorType& allocator) {
    if (!schema.IsObject()) return;
    if (schema.HasMember("const")) {
        rapidjson::Value list(rapidjson::kArrayType);
        list.PushBack(rapidjson::Value(schema["const"], allocator), allocator);
        schema.RemoveMember("const");
        schema.AddMember("enum", list, allocator);
    }
    for (const char* key : {"properties", "$defs"}) {
        if (schema.HasMember(key)) rewriteConstInMap(schema[key], allocator);
    }
    for (const char* key : {"items", "additionalProperties", "not"}) {
        if (schema.HasMember(key)) rewriteConst(schema[key], allocator);
    }
    for (const char* key : {"oneOf", "anyOf", "allOf"}) {
        if (!schema.HasMember(key) || !schema[key].IsArray()) continue;
        rapidjson::Value& alternatives = schema[key];
        for (rapidjson::SizeType i = 0; i < alternatives.Size(); ++i) rewriteConst(alternatives[i], allocator);
    }
}

// Documents the schema forbids whatever else they hold.
constexpr const char* kMustFail[] = {"[]", "{}", "{\"format\":\"karvo-results\"}"};

// Alterations of a valid document, each of which breaks one rule that a
// validator blind to a keyword would let through: the two constants, an
// unknown member of a closed object, a number where a string is due.
struct Alteration {
    const char* from;
    const char* to;
};
constexpr Alteration kAlterations[] = {
    {"\"format\": \"karvo-results\"", "\"format\": \"karvo-resultz\""},
    {"\"formatVersion\": 1,", "\"formatVersion\": 2,"},
    {"\"formatVersion\": 1,", "\"formatVersion\": 1, \"unknownMember\": 0,"},
    {"\"program\": \"karvo\"", "\"program\": 7"},
};

bool validates(CompiledSchema& schema, std::string_view text, std::string& why) {
    rapidjson::SchemaValidator& validator = *schema.validator;
    validator.Reset();
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    const rapidjson::ParseResult parsed = reader.Parse<rapidjson::kParseFullPrecisionFlag>(stream, validator);
    if (validator.IsValid() && parsed) return true;
    if (!validator.IsValid()) {
        rapidjson::StringBuffer where;
        validator.GetInvalidDocumentPointer().StringifyUriFragment(where);
        rapidjson::StringBuffer rule;
        validator.GetInvalidSchemaPointer().StringifyUriFragment(rule);
        why = std::string(where.GetString()) + ": breaks '" + validator.GetInvalidSchemaKeyword() + "' of " +
              rule.GetString();
    } else {
        why = "not a JSON document (error " + std::to_string(static_cast<int>(parsed.Code())) + " at byte " +
              std::to_string(parsed.Offset()) + ")";
    }
    return false;
}

}  // namespace

bool loadResultsSchema(const std::string& schemaPath, std::string& why) {
    std::ifstream in(schemaPath, std::ios::binary);
    if (!in) {
        why = schemaPath + ": cannot be read";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    auto schema = std::make_unique<CompiledSchema>();
    schema->source.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
    if (schema->source.HasParseError() || !schema->source.IsObject()) {
        why = schemaPath + ": not a JSON document";
        return false;
    }
    rewriteConst(schema->source, schema->source.GetAllocator());
    schema->document = std::make_unique<rapidjson::SchemaDocument>(schema->source);
    schema->validator = std::make_unique<rapidjson::SchemaValidator>(*schema->document);
    for (const char* bad : kMustFail) {
        std::string ignored;
        if (validates(*schema, bad, ignored)) {
            why = schemaPath + ": the validator accepts " + bad + ", which the schema forbids";
            return false;
        }
    }
    compiled = std::move(schema);
    return true;
}

bool rejectsAlteredCopies(std::string_view validText, std::string& why) {
    if (!compiled) {
        why = "no schema loaded";
        return false;
    }
    for (const Alteration& alteration : kAlterations) {
        std::string altered(validText);
        const std::size_t at = altered.find(alteration.from);
        if (at == std::string::npos) {
            why = std::string("the document has no ") + alteration.from;
            return false;
        }
        altered.replace(at, std::string_view(alteration.from).size(), alteration.to);
        std::string ignored;
        if (validates(*compiled, altered, ignored)) {
            why = std::string("the validator accepts ") + alteration.to + ", which the schema forbids";
            return false;
        }
    }
    return true;
}

bool validatesAgainstResultsSchema(std::string_view text, std::string& why) {
    if (!compiled) {
        why = "no schema loaded";
        return false;
    }
    return validates(*compiled, text, why);
}

// The check of a results.json text used by the fuzz target of the writer.
#include <gtest/gtest.h>

#include <string>

#include "outputs/resultsjson.h"

namespace karvo {
namespace {

TEST(ResultsJsonCheck, TellsDocumentsWithUnexplainedReasonsOrBadSyntax) {
    struct Row {
        const char* text;
        bool good;
        const char* why;
    };
    for (const Row& row : {
             Row{R"({"fm": 1.5, "line": null})", true, ""},
             Row{R"({"fm": null, "missing": {"fm": "not a finite number"}})", true, ""},
             Row{R"({"cases": [{"fm": 2, "missing": {"fm": "no line"}}]})", false, "$.cases[0].missing.fm"},
             Row{R"({"fm": null, "missing": {"fm": 3}})", false, "$.missing.fm"},
             // The path of a fault after siblings were walked names only its own members.
             Row{R"({"arch": {"span": 1}, "cases": [{"fm": 1}, {"fm": 2, "missing": {"fm": "r"}}]})", false,
                 "$.cases[1].missing.fm explains"},
             Row{R"({"fm": NaN})", false, "not a JSON document"},
             Row{R"({"fm": 1.5)", false, "not a JSON document"},
             Row{R"({"missing": [1]})", false, "$.missing is not an object"},
         }) {
        std::string why;
        EXPECT_EQ(checkResultsJsonText(row.text, why), row.good) << row.text;
        if (!row.good) {
            EXPECT_NE(why.find(row.why), std::string::npos) << row.text << ": " << why;
        }
    }
}

}  // namespace
}  // namespace karvo

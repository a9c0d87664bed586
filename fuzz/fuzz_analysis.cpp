// Fuzz target: the stability analysis of one load case from decoded
// records, in memory: any geometry record (9.TMP) and load-case block
// (8.TMP) that the readers accept are analysed; the outcome must be a normal
// end or an error number with its explanation, never a crash, a hang, a
// sanitizer report or an exception escaping the call.
//
// Input layout: that of the exchange targets (fuzz/split.h); the second part
// is 9.TMP and the third the first 8.TMP block, so the corpora are shared.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "frame/binarystream.h"
#include "frame/errors.h"
#include "frame/exchangefiles.h"
#include "fuzz/split.h"
#include "loads/loadcase.h"
#include "stability/analysis.h"

using namespace karvo;

namespace {

struct State {
    GeometryFile geometry;
    LoadCaseBlock loadCase;
    ArchModel model;
    CaseWork work;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ExchangeParts parts = splitExchangeInput(data, size);
    if (!parts.valid) return 0;
    static auto state = std::make_unique<State>();
    State& s = *state;
    try {
        BinaryReader g;
        openBinaryMemory(g, parts.start[1], parts.length[1], "9.TMP");
        readGeometryFile(s.geometry, g);
        BinaryReader l;
        openBinaryMemory(l, parts.start[2], parts.length[2], "8.TMP");
        try {
            readLoadCaseBlock(l, s.loadCase);
        } catch (...) {
            closeBinaryFile(l);
            throw;
        }
        closeBinaryFile(l);
    } catch (const InputError&) {
        return 0;  // not records the chain could hand over
    }
    buildArchModel(s.geometry, s.model);
    const CaseOutcome outcome = analyse(s.model, s.loadCase, s.work);
    if (outcome.error == 0 && !std::isfinite(s.work.results.fm)) std::abort();
    if (outcome.error != 0 && (outcome.error < 201 || outcome.error > 203)) std::abort();
    return 0;
}

// Fuzz target: any bytes as the engineer's data file, read in memory by the
// real reader, with the geometry phase and the load combination of every
// case: no file is read or written.  Every outcome must be a built problem,
// an error stop with its number or an input error with a message naming the
// data file; never a crash, a hang or a sanitizer report.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "frame/errors.h"
#include "loads/archproblem.h"

using namespace karvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto problem = std::make_unique<ArchProblem>();
    try {
        readArchProblemText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.dat", *problem);
    } catch (const InputError& e) {
        if (e.message.find("fuzz.dat") == std::string::npos) std::abort();
    } catch (const ErrorStop& e) {
        if (e.number < 101 || e.number > 130) std::abort();
    }
    return 0;
}

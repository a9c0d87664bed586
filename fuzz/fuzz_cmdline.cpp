// Fuzz target: what the engineer types after `karvo`: the words of the
// command line (split on NUL bytes) through the parsers of the options, the
// numbers and the vehicles (their axles), and the thread count of KARVO_JOBS.  Every
// outcome must be accepted settings or an input error with a message that
// names the option or the item; nothing is run and no file is touched.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/sweep.h"
#include "frame/errors.h"
#include "frame/workpool.h"
#include "programs/karvodriver.h"

using namespace karvo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) words.emplace_back();
        else words.back() += static_cast<char>(data[i]);
    }
    // The sweep's options, the vehicle among them.
    try {
        const SweepCommand c = parseSweepCommand(words);
        if (!c.help) {
            const Vehicle& v = c.settings.vehicle;
            if (v.axleCount < 1 || v.axleCount > kMaxAxles || !std::isfinite(v.length) || v.length < 0) std::abort();
            for (int k = 0; k < v.axleCount; ++k) {
                if (!(v.axles[static_cast<std::size_t>(k)].load > 0)) std::abort();
            }
        }
    } catch (const InputError& e) {
        if (e.message.empty()) std::abort();
    }
    // Each word as a vehicle, a line count and a thread count.
    for (const std::string& w : words) {
        try {
            const Vehicle v = parseVehicle(w);
            if (v.axleCount < 1) std::abort();
        } catch (const InputError& e) {
            if (e.message.find("--vehicle") == std::string::npos) std::abort();
        }
        if (validLinesPerPage(w) && (w.size() != 2 || std::stoi(w) < 40 || std::stoi(w) > 80)) std::abort();
        try {
            const int jobs = jobsFromText(w.c_str());
            if (jobs < 1 || jobs > kMaxJobs) std::abort();
        } catch (const InputError& e) {
            if (e.message.find("KARVO_JOBS") == std::string::npos) std::abort();
        }
    }
    return 0;
}

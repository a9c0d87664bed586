// archres: detailed results of every load case and the general recap.
#include <memory>

#include "results/listing.h"

using namespace karvo;

int main(int argc, char** argv) {
    auto run = std::make_unique<ResRun>();
    setArguments(run->frame, argc, argv);
    return runArchres(*run);
}

// The analysis of a load case works in the run state only: no allocation.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "archfixture.h"
#include "stability/thrustline.h"

namespace {
std::atomic<long> allocations{0};
}

// Replaces the global allocation function for the whole test program; the default array form
// forwards here, so it is counted too. malloc(0) may return null, which would be taken for
// exhaustion, so a size of 0 asks for 1 byte.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace karvo {
namespace {

TEST(SymmetricAnalysis, AllocatesNothing) {
    auto run = test::quietRun();
    test::CircularArch arch;
    arch.thickness = 1.5;
    arch.voussoirs = 199;
    arch.strength = 130;
    test::buildCircularArch(*run, arch);
    const long before = allocations.load();
    analyseSymmetric(*run);
    // Read before the checks below, so that nothing they allocate enters the difference. The arch
    // is likewise built before the first reading.
    const long after = allocations.load();
    EXPECT_GT(run->work.results.fm, 1);  // the admissible zone was described too
    EXPECT_EQ(after - before, 0);
}

}  // namespace
}  // namespace karvo

namespace karvo {
namespace {

TEST(DissymmetricAnalysis, AllocatesNothing) {
    auto run = test::quietRun();
    test::CircularArch arch;
    arch.thickness = 1.5;
    arch.voussoirs = 199;
    arch.strength = 130;
    test::buildCircularArch(*run, arch);
    run->loadCase.loadSymmetric = 2;
    const long before = allocations.load();
    analyseDissymmetric(*run);
    const long after = allocations.load();
    // A count of 6 shows that the search steps were completed, so the zero below is not that of an
    // early exit.
    EXPECT_EQ(run->work.results.dissymProgress, 6);
    EXPECT_GT(run->work.results.fm, 1);
    EXPECT_EQ(after - before, 0);
}

}  // namespace
}  // namespace karvo

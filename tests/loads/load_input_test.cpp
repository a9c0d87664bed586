// The load-case sections of the data file and the load phase over a file.
#include "tests/loads/loadfixtures.h"

namespace karvo {
namespace {

using karvo::testing::catchStop;
using loadtest::makeSlab;
using loadtest::readWholeFile;
using loadtest::ScratchDir;
using loadtest::writeWholeFile;

// Checks how readLoadCase turns the text of a data file into a LoadCase, and how runLoadPhase
// turns a whole file into the blocks of 8.TMP and 2.TMP. The reader tests go through OpenData,
// which writes the text to a scratch file and keeps it open for its own lifetime. It has to be
// declared after its ScratchDir, so that the file is closed before the directory is removed. The
// phase tests use PhaseRun instead, which also opens the two output files and is closed by hand
// before they are read back.
struct OpenData {
    OpenData(const ScratchDir& dir, const std::string& text) {
        writeWholeFile(dir.file("data.dat"), text);
        openDataFile(reader, dir.file("data.dat"));
    }
    ~OpenData() { closeDataFile(reader); }
    DataReader reader;
};

// A case is a title, the coefficients of self weight, fill, concentrated, distributed and
// exceptional loads, and the symmetry flag. Then come four counts (fill, concentrated,
// distributed, exceptional) and the entries they announce, one value per line. With flag 2 a
// second set of counts and entries follows for the left side. Text behind a number is ignored.
const char* const kTwoCases =
    "CAS 1 - SYMETRIQUE AVEC UN TITRE BIEN TROP LONG POUR 40\n"  // 55 characters: 40 are kept
    "1.35   poids propre\n"
    "1.2    remblais\n"
    "1.5    forces concentrees\n"
    "1.6    forces reparties\n"
    "1.7    forces exceptionnelles\n"
    "1\n"
    "1, 2\n"
    "0 0    counts may continue on the next line\n"
    "0.5\n7.5\n9.\n1.8\n0.4\n"       // fill zone
    "10. 2.5 9. 0.\n3.\n9.\n5.\n"  // four values on one line: the magnitude only
    "20.\n3.\n9.\n-5.\n"
    "CAS 2\n"
    "1\n0\n0\n0\n0\n"
    "2\n"
    "0 0 0 0\n"
    "0 0 0 1\n"
    "4.\n5.\n1.\n9.\n3.\n9.\n0.\n";

TEST(LoadInput, TwoCasesInTheirOrder) {
    ScratchDir dir;
    OpenData data(dir, kTwoCases);
    auto lc = std::make_unique<LoadCase>();
    readLoadCase(data.reader, *lc);
    EXPECT_EQ(lc->title, "CAS 1 - SYMETRIQUE AVEC UN TITRE BIEN TR");
    EXPECT_EQ(lc->coefSelfWeight, 1.35);
    EXPECT_EQ(lc->coefFill, 1.2);
    EXPECT_EQ(lc->coefConcentrated, 1.5);
    EXPECT_EQ(lc->coefDistributed, 1.6);
    EXPECT_EQ(lc->coefExceptional, 1.7);
    EXPECT_EQ(lc->loadSymmetric, 1);
    const LoadSet& r = lc->loads[kRight];
    EXPECT_EQ(r.fillCount, 1);
    EXPECT_EQ(r.concentratedCount, 2);
    EXPECT_EQ(r.distributedCount, 0);
    EXPECT_EQ(r.exceptionalCount, 0);
    EXPECT_EQ(r.fillZones[0].startAbscissa, 0.5);
    EXPECT_EQ(r.fillZones[0].thrustCoefficient, 0.4);
    EXPECT_EQ(r.concentratedForces[0].magnitude, 10.0);
    // The rest of the line "10. 2.5 9. 0." is dropped, so the abscissa is the 3 of the next line
    // and not 2.5.
    EXPECT_EQ(r.concentratedForces[0].abscissa, 3.0);
    EXPECT_EQ(r.concentratedForces[0].ordinate, 9.0);
    EXPECT_EQ(r.concentratedForces[0].inclination, 5.0);
    EXPECT_EQ(r.concentratedForces[1].inclination, -5.0);
    // Symmetric: the left set is a copy of the right one.
    EXPECT_EQ(lc->loads[kLeft].concentratedCount, 2);
    EXPECT_EQ(lc->loads[kLeft].concentratedForces[1].magnitude, 20.0);

    // The next title follows at once: no left set was read.
    readLoadCase(data.reader, *lc);
    EXPECT_EQ(lc->title, "CAS 2                                   ");
    EXPECT_EQ(lc->coefFill, 0.0);
    EXPECT_EQ(lc->loadSymmetric, 2);
    EXPECT_EQ(lc->loads[kRight].fillCount, 0);
    EXPECT_EQ(lc->loads[kRight].concentratedCount, 0);
    EXPECT_EQ(lc->loads[kLeft].exceptionalCount, 1);
    EXPECT_EQ(lc->loads[kLeft].exceptionalForces[0].startIntensity, 4.0);
    // The seven values of an entry are start intensity, end intensity, start abscissa and
    // ordinate, end abscissa and ordinate, and inclination; the fifth, 3, is checked here.
    EXPECT_EQ(lc->loads[kLeft].exceptionalForces[0].endAbscissa, 3.0);
    // Entries past the counts keep what the earlier case left.
    EXPECT_EQ(lc->loads[kLeft].concentratedForces[1].magnitude, 20.0);
}

// A symmetric case copies all 50 entries of every list, used or not.
TEST(LoadInput, SymmetricCaseCopiesEveryEntry) {
    ScratchDir dir;
    OpenData data(dir, "SYM\n1\n1\n1\n1\n1\n1\n0 1 0 0\n5.\n1.\n9.\n0.\n");
    auto lc = std::make_unique<LoadCase>();
    // Index 3 lies past the count of 1, so reading does not touch it. The two sides get different
    // marks: the left ends with 77 if the whole list is copied and would keep 11 if just the used
    // entries were.
    lc->loads[kRight].concentratedForces[3].magnitude = 77.0;
    lc->loads[kLeft].concentratedForces[3].magnitude = 11.0;
    readLoadCase(data.reader, *lc);
    EXPECT_EQ(lc->loads[kLeft].concentratedForces[0].magnitude, 5.0);
    EXPECT_EQ(lc->loads[kLeft].concentratedForces[3].magnitude, 77.0);
}

TEST(LoadInput, MoreThanFiftyEntriesStopWith103) {
    // Each row pairs the count lines with the expected message. The last two rows begin with an
    // empty right set, so that the large count is met on the left side.
    const char* const cases[][2] = {
        {"0 51 0 0\n", " LIMITE DU PROGRAMME DEPASSEE: 51 FORCES CONCENTREES DEMI-VOUTE DROITE (50 AU PLUS)\r\n"},
        {"60 0 0 0\n", " LIMITE DU PROGRAMME DEPASSEE: 60 REMBLAIS DEMI-VOUTE DROITE (50 AU PLUS)\r\n"},
        {"0 0 0 0\n0 0 51 0\n",
         " LIMITE DU PROGRAMME DEPASSEE: 51 FORCES REPARTIES DEMI-VOUTE GAUCHE (50 AU PLUS)\r\n"},
        {"0 0 0 0\n0 0 0 99\n",
         " LIMITE DU PROGRAMME DEPASSEE: 99 FORCES EXCEPTIONNELLES DEMI-VOUTE GAUCHE (50 AU PLUS)\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        ScratchDir dir;
        // Flag 2 makes the reader go on to the left set. No entries follow the counts, so the stop
        // has to come from the count itself, before a first entry is read.
        OpenData data(dir, std::string("T\n1\n1\n1\n1\n1\n2\n") + c[0]);
        auto lc = std::make_unique<LoadCase>();
        const auto stop = catchStop([&] { readLoadCase(data.reader, *lc); });
        EXPECT_EQ(stop.number, 103);
        EXPECT_EQ(stop.text, c[1]);
    }
    // Exactly 50 is accepted (with entries to read).
    std::string fifty = "T\n1\n1\n1\n1\n1\n1\n0 50 0 0\n";
    // An entry takes four lines. The flag is 1 here, so the 50 entries are needed for one side
    // only.
    for (int i = 0; i < 50; ++i) fifty += "1.\n2.\n9.\n0.\n";
    ScratchDir dir;
    OpenData data(dir, fifty);
    auto lc = std::make_unique<LoadCase>();
    readLoadCase(data.reader, *lc);
    EXPECT_EQ(lc->loads[kRight].concentratedCount, 50);
}

TEST(LoadInput, ShortOrBadDataIsAnInputError) {
    // The first text ends after three coefficients, the second has a letter for the concentrated
    // coefficient, and the third announces two sides but holds the counts of one.
    for (const char* text : {"T\n1\n1\n1\n", "T\n1\n1\nx\n1\n1\n1\n0 0 0 0\n", "T\n1\n1\n1\n1\n1\n2\n0 0 0 0\n"}) {
        SCOPED_TRACE(text);
        ScratchDir dir;
        OpenData data(dir, text);
        auto lc = std::make_unique<LoadCase>();
        EXPECT_THROW(readLoadCase(data.reader, *lc), InputError);
    }
}

// The load phase over a data file, on a hand-made geometry.
struct PhaseRun {
    explicit PhaseRun(const ScratchDir& dir, const std::string& text) {
        writeWholeFile(dir.file("data.dat"), text);
        // The reader and both output files belong to geo, where runLoadPhase finds them. geo
        // already exists at this point, because member initializers run before the constructor
        // body.
        openDataFile(geo->reader, dir.file("data.dat"));
        createBinaryFile(geo->loadCaseFile, dir.file("8.TMP"));
        createBinaryFile(geo->effortsFile, dir.file("2.TMP"));
        std::vector<double> xs = {0.0, 0.01};
        for (int i = 1; i <= 10; ++i) xs.push_back(i);
        geo->arch.halfArch[kRight] = makeSlab(xs, 1.0, 12, 1);
        geo->arch.halfArch[kLeft] = geo->arch.halfArch[kRight];
    }
    // To be called after runLoadPhase and before the output files are read or measured.
    void close() {
        closeDataFile(geo->reader);
        closeBinaryFile(geo->loadCaseFile);
        closeBinaryFile(geo->effortsFile);
    }
    std::unique_ptr<GeoRun> geo = std::make_unique<GeoRun>();
    std::unique_ptr<LoadRun> run = std::make_unique<LoadRun>();
};

TEST(LoadPhase, NoLoadCase) {
    ScratchDir dir;
    // The load section opens with the number of cases and the masonry density. The density is read
    // even when there are no cases.
    PhaseRun p(dir, "0\n2.4\n");
    runLoadPhase(*p.geo, *p.run);
    p.close();
    EXPECT_EQ(p.run->loadCaseCount, 0);
    EXPECT_EQ(p.run->masonryDensity, 2.4);
    EXPECT_EQ(readWholeFile(dir.file("8.TMP")).size(), 0u);
    EXPECT_EQ(readWholeFile(dir.file("2.TMP")).size(), 0u);
    RunHeader header;
    completeRunHeader(p.geo->arch, 4, p.run->loadCaseCount, header);
    EXPECT_EQ(header.loadCaseCount, 0);
    EXPECT_EQ(header.pageNumber, 4);
    EXPECT_EQ(header.jointCountRight, 12);
    EXPECT_EQ(header.jointCountLeft, 12);
}

TEST(LoadPhase, BlocksOfEveryCaseInOrder) {
    ScratchDir dir;
    PhaseRun p(dir, std::string("2\n2.0\n") + kTwoCases);
    runLoadPhase(*p.geo, *p.run);
    p.close();
    EXPECT_EQ(p.run->loadCaseCount, 2);
    EXPECT_EQ(readWholeFile(dir.file("8.TMP")).size(), 2u * 28842u);

    BinaryReader eight, two;
    openBinaryFile(eight, dir.file("8.TMP"));
    openBinaryFile(two, dir.file("2.TMP"));
    auto block = std::make_unique<LoadCaseBlock>();
    auto efforts = std::make_unique<EffortsBlock>();
    readLoadCaseBlock(eight, *block);
    readEffortsBlock(two, *efforts);
    EXPECT_EQ(block->loadSymmetric, 1);
    EXPECT_EQ(block->title, "CAS 1 - SYMETRIQUE AVEC UN TITRE BIEN TR");
    EXPECT_EQ(efforts->coefFill, 1.2);
    EXPECT_EQ(efforts->masonryDensity, 2.0);
    EXPECT_EQ(efforts->loads[kRight].concentratedCount, 2);
    // The symmetric case comes to 58 + 4 + 8 + 40 + 64 + 1584 + 528 = 2286 bytes.
    long expected = 58 + 4 + 8 + 40 + 2 * 32 + 3 * 11 * 48 + 11 * 48;  // self weight, concentrated, fill
    readLoadCaseBlock(eight, *block);
    readEffortsBlock(two, *efforts);
    EXPECT_EQ(block->loadSymmetric, 2);
    EXPECT_EQ(block->title.substr(0, 5), "CAS 2");
    EXPECT_EQ(efforts->loads[kLeft].exceptionalCount, 1);
    // Case 2, left only: a uniform exceptional load of 4 to 5 between abscissas 1 and 3, weighted 0.
    EXPECT_NEAR(efforts->kindEfforts[kLeft][kExceptionalKind][3][3 + kVertical], 4.5 * 2.0, 1e-12);
    EXPECT_EQ(block->loads[kLeft].appliedLoads, block->loads[kRight].appliedLoads);  // only self weight counts
    // Self weight alone on the right, self weight and exceptional on the left, and total rows for
    // both sides make 2774 bytes, so the file holds 5060.
    expected += 58 + 4 + 8 + 8 + 56 + 11 * 48 + 2 * 11 * 48 + 2 * 11 * 48;
    closeBinaryFile(eight);
    closeBinaryFile(two);
    EXPECT_EQ(static_cast<long>(readWholeFile(dir.file("2.TMP")).size()), expected);
}

}  // namespace
}  // namespace karvo

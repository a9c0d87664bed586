// Starting data files: each value on a line of its own (counts share theirs)
// and, after it, what it is.  The reader takes the values it needs from the
// start of a line and leaves the rest, so the comments change nothing.
#include "driver/new.h"

#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace karvo {

namespace {

// A fixed-column title: the text in columns 1 to 40, the comment after them.
std::string titleLine(std::string_view title, std::string_view comment) {
    // The resize both pads and cuts: "VOUTE SURBAISSEE" has 16 characters and gets 24 blanks,
    // while a title of more than 40 would lose its end. With the two blanks added after it, the
    // comment starts in column 43, outside the title field.
    std::string line(title);
    line.resize(40, ' ');
    return line + "  " + std::string(comment) + "\n";
}

// Everything after the geometry: the joint strengths and one load case of
// self weight and fill, with the fill's level and extent for the arch.
std::string strengthsAndLoads(const char* fillEnd, const char* fillTop) {
    // The order of these lines is the meaning of the values, since nothing in the file names them
    // to the reader. The counts must agree with what follows: "1 0 0 0" announces one fill zone,
    // and exactly one zone of five values comes after it. Adding a force means changing its count
    // too.
    std::string text =
        "1 1 0       joint strengths: 1 = the left half-arch takes the right ranges; 1 right range; 0 left\n"
        "1000. 1 200 0. 0.    range: masonry strength, first joint, last joint, lower-zone strength and "
        "thickness (0 0: none)\n"
        "1           number of load cases\n"
        "22.         masonry density (weight per unit volume)\n";
    text += titleLine("POIDS PROPRE ET REMBLAIS", "load case 1: title (columns 1 to 40)");
    text +=
        "1.          coefficient of the self weight\n"
        "1.          coefficient of the fill\n"
        "0.          coefficient of the concentrated forces\n"
        "0.          coefficient of the distributed forces\n"
        "0.          coefficient of the exceptional forces\n"
        "1           load symmetry: 1 = the loads below act on both half-arches\n"
        "1 0 0 0     numbers of fill zones, concentrated, distributed and exceptional forces\n"
        "0.          fill zone 1: start abscissa (from the crown)\n";
    // The caller pads both values to 10 characters, so that with the two blanks here the comments
    // start in column 13, like those of the fixed lines.
    text += std::string(fillEnd) + "  end abscissa (at the springing)\n";
    text += std::string(fillTop) + "  top level of the fill (above the extrados everywhere)\n";
    text +=
        "18.         fill density\n"
        "0.33        lateral thrust coefficient of the fill\n";
    return text;
}

// The blanks at the start of the first line count: "  1" fills columns 1 to 3 and "010125" columns
// 4 to 9. Removing them would shift the date into the reference number.
const char* const kHeaderHelp =
    "  1010125   reference number (columns 1 to 3), date ddmmyy (columns 4 to 9)\n"
    "1.          thickness reduction coefficient (1 = joints as thick as drawn)\n";

}  // namespace

// Each kind is built whole in the order titles, header, geometry, strengths and loads. An unknown
// kind gives an empty text, which both functions below take as the sign to refuse it, so a kind
// added here is accepted by them at once; kStartingKinds and the messages that list the kinds have
// to be extended by hand.
std::string startingDataFile(std::string_view kind) {
    // The extrados radius 5.6 less the intrados radius 5 gives the ring of 0.60. The fill ends at
    // 5.6, the abscissa of the extrados at the springing, and its top at 6.2 is 0.6 above the
    // extrados at the crown.
    if (kind == "semicircle") {
        return titleLine("VOUTE EN PLEIN CINTRE", "title 1 (columns 1 to 40)") +
               titleLine("PORTEE 10 M, ANNEAU 0.60 M", "title 2 (columns 1 to 40)") +
               kHeaderHelp +
               "1 1 1 1 1   symmetric arch (1); intrados and extrados pieces right; the same left (not used)\n"
               "1           intrados piece 1: type 1 = circle\n"
               "10 0        its voussoirs; nature of joints (0 = normal to the intrados)\n"
               "0.          centre abscissa\n"
               "0.          centre ordinate\n"
               "5.          radius\n"
               "0.          initial opening (degrees from the vertical: 0 at the crown)\n"
               "90.         final opening (90: the springing at the level of the centre)\n"
               "1           extrados piece 1: type 1 = circle\n"
               "0.          centre abscissa\n"
               "0.          centre ordinate\n"
               "5.6         radius (the ring is 0.60 thick)\n"
               "0.          initial opening\n"
               "90.         final opening (the last extrados piece is prolonged to the springing)\n" +
               strengthsAndLoads("5.6       ", "6.2       ");
    }
    // The centre at -3 and the radius 8 put the crown at 5 and the springing at 8 x cos(38.6822) -
    // 3 = 3.245, a rise of about 1.75. The extrados crown is at 8.7 - 3 = 5.7, under the fill top
    // of 5.9. At 40 degrees the extrados reaches 8.7 x sin(40) = 5.59, just short of the fill end
    // at 5.6. Changing a radius or the centre means working these out again.
    if (kind == "segmental") {
        return titleLine("VOUTE SURBAISSEE", "title 1 (columns 1 to 40)") +
               titleLine("PORTEE 10 M, FLECHE 1.75 M", "title 2 (columns 1 to 40)") +
               kHeaderHelp +
               "1 1 1 1 1   symmetric arch (1); intrados and extrados pieces right; the same left (not used)\n"
               "1           intrados piece 1: type 1 = circle\n"
               "10 0        its voussoirs; nature of joints (0 = normal to the intrados)\n"
               "0.          centre abscissa (the centre lies below the springings)\n"
               "-3.         centre ordinate\n"
               "8.          radius\n"
               "0.          initial opening (degrees from the vertical)\n"
               "38.6822     final opening: sin(38.6822) x 8 = 5, half the span\n"
               "1           extrados piece 1: type 1 = circle\n"
               "0.          centre abscissa\n"
               "-3.         centre ordinate\n"
               "8.7         radius (the ring is 0.70 thick)\n"
               "0.          initial opening\n"
               "40.         final opening (prolonged to the springing joint)\n" +
               strengthsAndLoads("5.6       ", "5.9       ");
    }
    // The semi-axes give a ring of 4.7 - 4 = 0.7 at the crown and 6.8 - 6 = 0.8 at the springing.
    // The fill reaches out to 6.8, the end of the horizontal semi-axis of the extrados, and up to
    // 5, above the extrados crown at 4.7.
    if (kind == "elliptical") {
        return titleLine("VOUTE ELLIPTIQUE", "title 1 (columns 1 to 40)") +
               titleLine("DEMI-AXES 6.00 ET 4.00 M", "title 2 (columns 1 to 40)") +
               kHeaderHelp +
               "1 1 1 1 1   symmetric arch (1); intrados and extrados pieces right; the same left (not used)\n"
               "2           intrados piece 1: type 2 = ellipse\n"
               "12 0        its voussoirs; nature of joints (0 = normal to the intrados)\n"
               "0.          centre abscissa\n"
               "0.          centre ordinate\n"
               "6.          horizontal semi-axis\n"
               "4.          vertical semi-axis\n"
               "0.          initial opening (parameter of the ellipse, degrees: 0 at the crown)\n"
               "90.         final opening (90: the springing at the level of the centre)\n"
               "2           extrados piece 1: type 2 = ellipse\n"
               "0.          centre abscissa\n"
               "0.          centre ordinate\n"
               "6.8         horizontal semi-axis\n"
               "4.7         vertical semi-axis\n"
               "0.          initial opening\n"
               "90.         final opening\n" +
               strengthsAndLoads("6.8       ", "5.        ");
    }
    // The crown arc ends at 8 x sin(40) = 5.14 and 8 x cos(40) - 4 = 2.13, where the second piece
    // takes over down to (6.2, -0.1). The crown extrados is at 8.8 - 4 = 4.8, under the fill top
    // of 5.4. A thickness of 0.9 from abscissa 6.2 reaches 7.1 at the furthest, within the fill
    // end of 7.2.
    if (kind == "basket") {
        return titleLine("VOUTE EN ANSE DE PANIER", "title 1 (columns 1 to 40)") +
               titleLine("TROIS CENTRES", "title 2 (columns 1 to 40)") +
               kHeaderHelp +
               "1 2 2 2 2   symmetric arch (1); 2 intrados and 2 extrados pieces right; the same left (not used)\n"
               "1           intrados piece 1: type 1 = circle, the crown arc\n"
               "6 0         its voussoirs (at least 2 on the first piece); nature of joints (0 = normal)\n"
               "0.          centre abscissa\n"
               "-4.         centre ordinate\n"
               "8.          radius\n"
               "0.          initial opening (degrees from the vertical)\n"
               "40.         final opening\n"
               "5           intrados piece 2: type 5 = circle through 1 point, tangent to the crown arc\n"
               "4 0         its voussoirs; nature of joints\n"
               "6.2         abscissa of the springing point\n"
               "-.1         ordinate of the springing point\n"
               "1           extrados piece 1: type 1 = circle\n"
               "0.          centre abscissa\n"
               "-4.         centre ordinate\n"
               "8.8         radius (the ring is 0.80 thick at the crown)\n"
               "0.          initial opening\n"
               "40.         final opening\n"
               "9           extrados piece 2: type 9 = circle through 1 thickness, tangent to the piece before\n"
               "6.2         abscissa where the thickness is given\n"
               ".9          thickness there, along the joint\n" +
               strengthsAndLoads("7.2       ", "5.4       ");
    }
    return {};
}

// The kind is checked before the disk is touched, so a wrong kind leaves no file behind.
int writeStartingDataFile(std::string_view kind, const fs::path& file, std::ostream& out) {
    const std::string text = startingDataFile(kind);
    if (text.empty()) {
        out << "karvo new: unknown kind '" << kind << "' (semicircle, segmental, elliptical or basket)\n";
        return 2;
    }
    std::error_code ec;
    // exists() follows a link and answers no for one whose target is gone; is_symlink() catches
    // that case. With `ec` a failed look throws nothing and counts as no, which leaves the
    // decision to the opening below.
    if (fs::exists(file, ec) || fs::is_symlink(file, ec)) {
        out << "karvo new: " << file.string() << " already exists; it is left as it is (give a new name)\n";
        return 2;
    }
    // Created only if absent ("x"): a file that appears meanwhile is not overwritten either.
    std::FILE* written = std::fopen(file.c_str(), "wbx");
    if (written == nullptr) {
        out << "karvo new: cannot create " << file.string() << "\n";
        return 2;
    }
    const bool whole = std::fwrite(text.data(), 1, text.size(), written) == text.size();
    // Buffered text may reach the disk only at the close, so a full disk can show there although
    // fwrite took everything. The close stands first in the condition so that it happens after a
    // short write as well.
    if (std::fclose(written) != 0 || !whole) {
        out << "karvo new: cannot write " << file.string() << " whole (disk full?)\n";
        // A partial file left here would make the next attempt stop at "already exists". The
        // exclusive opening means that the file removed is the one created by this call.
        fs::remove(file, ec);
        return 2;
    }
    out << "karvo new: wrote " << file.string() << " (" << kind
        << " arch, one load case of self weight and fill); check it with: karvo check " << file.string() << "\n";
    return 0;
}

// The arguments are taken from left to right and the first mistake ends the command: "--bad
// --help" is an error with code 2, not a request for help. Usage errors go to `err`, while the
// messages of the writing itself go to `out`.
int newCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const char* const usage = "Usage: karvo new [--kind semicircle|segmental|elliptical|basket] FILE\n";
    std::string kind = "semicircle";
    std::string file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << usage
                << "Writes FILE, a commented data file of that kind of arch (default semicircle) with one load\n"
                   "case of self weight and fill, that runs as it is. An existing FILE is never overwritten.\n";
            return 0;
        }
        if (a == "--kind") {
            if (i + 1 >= args.size()) {
                err << "karvo new: --kind needs one of semicircle, segmental, elliptical, basket\n" << usage;
                return 2;
            }
            // The increment steps over the value, so that the loop does not take it for the file
            // name. When --kind is given twice the last one holds, but each value is checked as it
            // comes.
            kind = args[++i];
            if (startingDataFile(kind).empty()) {
                err << "karvo new: --kind " << kind << ": expected semicircle, segmental, elliptical or basket\n"
                    << usage;
                return 2;
            }
        } else if (!a.empty() && a[0] == '-') {
            // A lone "-" lands here too; a file whose name starts with a dash has to be given as
            // ./-name.
            err << "karvo new: unknown option " << a << "\n" << usage;
            return 2;
        } else if (file.empty()) {
            file = a;
        } else {
            err << "karvo new: only one file can be given (" << file << ", " << a << ")\n" << usage;
            return 2;
        }
    }
    // An empty argument also ends here, since it leaves `file` empty.
    if (file.empty()) {
        err << "karvo new: no file given\n" << usage;
        return 2;
    }
    return writeStartingDataFile(kind, file, out);
}

}  // namespace karvo

// A small PNG reader for the screenshot test: 8-bit truecolour images with or
// without alpha (what a browser writes), not interlaced; the zlib stream is
// inflated here (stored, fixed and dynamic Huffman blocks).
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace karvo::testing {

// Turns the bytes of a PNG held in memory into rows of RGB triples. decodePng walks the chunks,
// joins the compressed pieces, has them inflated, then undoes the row filters and drops alpha.
// inflate takes plain numbers from a BitReader and symbols from Huffman tables. All of them
// advance the same read position, so values must be taken in exactly the order of the stream.
// Input that cannot be decoded ends in a std::runtime_error.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::array<std::uint8_t, 3>> pixels;  // row by row
};

namespace png_detail {

// Reads a byte from its lowest bit upwards; pos and bit name the next unread bit. The data is held
// by reference and must outlive the reader.
struct BitReader {
    const std::vector<std::uint8_t>& data;
    std::size_t pos = 0;
    int bit = 0;
    int next() {
        if (pos >= data.size()) throw std::runtime_error("PNG: compressed data ends early");
        const int b = (data[pos] >> bit) & 1;
        if (++bit == 8) {
            bit = 0;
            ++pos;
        }
        return b;
    }
    // The first bit read becomes the lowest: 1, 0, 1 gives 5. With n = 0 nothing is consumed and
    // the result is 0, which the codes without extra bits rely on.
    int bits(int n) {
        int v = 0;
        for (int i = 0; i < n; ++i) v |= next() << i;
        return v;
    }
};

// Canonical Huffman code from code lengths.
struct Huffman {
    std::vector<int> counts = std::vector<int>(16, 0);
    std::vector<int> symbols;
    // Lengths must lie in 0..15. For {2, 1, 0, 2} the counts are one of length 1 and two of length
    // 2, the offsets 0 and 1, and symbols begins 1, 0, 3.
    explicit Huffman(const std::vector<int>& lengths) {
        for (int l : lengths) ++counts[l];
        // Length 0 marks an unused symbol. It must not count, or the offsets of the real lengths
        // would be shifted.
        counts[0] = 0;
        std::vector<int> offsets(16, 0);
        for (int i = 1; i < 16; ++i) offsets[i] = offsets[i - 1] + counts[i - 1];
        symbols.assign(lengths.size(), 0);
        for (std::size_t s = 0; s < lengths.size(); ++s) {
            // Going through the symbols in ascending order keeps those of equal length sorted, as
            // a canonical code requires.
            if (lengths[s] != 0) symbols[offsets[lengths[s]]++] = static_cast<int>(s);
        }
    }
    // Adds one bit per round; first is the lowest code of the current length and index the place
    // of its symbol. With the lengths {2, 1, 0, 2}, bits 1, 0 fail at length 1 (1 - 1 is not below
    // 0), then give code 2 with first 2 and index 1, hence symbols[1] = 0.
    int decode(BitReader& in) const {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            code |= in.next();
            const int count = counts[len];
            if (code - count < first) return symbols[index + (code - first)];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        throw std::runtime_error("PNG: bad Huffman code");
    }
};

inline std::vector<std::uint8_t> inflate(const std::vector<std::uint8_t>& z) {
    if (z.size() < 2 || (z[0] & 0x0f) != 8) throw std::runtime_error("PNG: not a deflate stream");
    // Starts behind the two-byte zlib header.
    BitReader in{z, 2, 0};
    std::vector<std::uint8_t> out;
    static const int lengthBase[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int lengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int distBase[] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129,
                                   193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int distExtra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    for (;;) {
        const int last = in.next();
        const int type = in.bits(2);
        if (type == 0) {
            // A stored block begins on a byte boundary, so the rest of a partly read byte is
            // skipped. At bit 0 the position is already right and must not move.
            if (in.bit != 0) {
                in.bit = 0;
                ++in.pos;
            }
            if (in.pos + 4 > z.size()) throw std::runtime_error("PNG: stored block ends early");
            const int len = z[in.pos] | (z[in.pos + 1] << 8);
            // Passes the length and its complement, two bytes each.
            in.pos += 4;
            if (in.pos + len > z.size()) throw std::runtime_error("PNG: stored block ends early");
            out.insert(out.end(), z.begin() + static_cast<long>(in.pos), z.begin() + static_cast<long>(in.pos + len));
            in.pos += len;
        } else if (type == 1 || type == 2) {
            std::vector<int> litLengths, distLengths;
            // The fixed code is defined by its lengths alone: 8 for 0..143, 9 up to 255, 7 up to
            // 279 and 8 up to 287.
            if (type == 1) {
                litLengths.assign(288, 8);
                for (int i = 144; i < 256; ++i) litLengths[i] = 9;
                for (int i = 256; i < 280; ++i) litLengths[i] = 7;
                distLengths.assign(30, 5);
            } else {
                const int hlit = in.bits(5) + 257, hdist = in.bits(5) + 1, hclen = in.bits(4) + 4;
                static const int order[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
                std::vector<int> codeLengths(19, 0);
                // Lengths that are not sent stay 0, meaning unused.
                for (int i = 0; i < hclen; ++i) codeLengths[order[i]] = in.bits(3);
                const Huffman lengthCode(codeLengths);
                std::vector<int> lengths;
                // Literal and distance lengths form one sequence, so a repeat may run across the
                // border between them; they are split afterwards.
                while (static_cast<int>(lengths.size()) < hlit + hdist) {
                    const int sym = lengthCode.decode(in);
                    if (sym < 16) {
                        lengths.push_back(sym);
                    } else if (sym == 16) {
                        if (lengths.empty()) throw std::runtime_error("PNG: repeat without a length");
                        const int prev = lengths.back();
                        for (int r = 3 + in.bits(2); r > 0; --r) lengths.push_back(prev);
                    } else if (sym == 17) {
                        for (int r = 3 + in.bits(3); r > 0; --r) lengths.push_back(0);
                    } else {
                        for (int r = 11 + in.bits(7); r > 0; --r) lengths.push_back(0);
                    }
                }
                litLengths.assign(lengths.begin(), lengths.begin() + hlit);
                distLengths.assign(lengths.begin() + hlit, lengths.begin() + hlit + hdist);
            }
            const Huffman lit(litLengths), dist(distLengths);
            for (;;) {
                const int sym = lit.decode(in);
                if (sym < 256) {
                    out.push_back(static_cast<std::uint8_t>(sym));
                } else if (sym == 256) {
                    break;
                } else {
                    const int li = sym - 257;
                    // The fixed code also contains 286 and 287, which stand for no length and
                    // would index past the tables.
                    if (li >= 29) throw std::runtime_error("PNG: bad length code");
                    // Symbol 265 gives li = 8: base 11 and one extra bit, so 11 or 12. These extra
                    // bits precede the distance symbol.
                    const int len = lengthBase[li] + in.bits(lengthExtra[li]);
                    const int di = dist.decode(in);
                    if (di >= 30) throw std::runtime_error("PNG: bad distance code");
                    const std::size_t d = static_cast<std::size_t>(distBase[di] + in.bits(distExtra[di]));
                    if (d > out.size()) throw std::runtime_error("PNG: distance beyond the output");
                    // Copies byte by byte because source and target may overlap: with d = 1 and
                    // len = 5 the last byte is repeated five times. The output grows with each
                    // step, so the source index moves along.
                    for (int i = 0; i < len; ++i) out.push_back(out[out.size() - d]);
                }
            }
        } else {
            throw std::runtime_error("PNG: bad block type");
        }
        if (last) return out;
    }
}

inline std::uint32_t be32(const std::string& s, std::size_t at) {
    // The cast to unsigned char prevents a byte of 0x80 or more from being sign-extended into the
    // higher bits.
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

}  // namespace png_detail

inline RgbImage decodePng(const std::string& file) {
    using namespace png_detail;
    if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) throw std::runtime_error("not a PNG file");
    RgbImage image;
    int channels = 0;
    std::vector<std::uint8_t> compressed;
    for (std::size_t at = 8; at + 8 <= file.size();) {
        const std::uint32_t len = be32(file, at);
        const std::string type = file.substr(at + 4, 4);
        // The 12 bytes are length, type and checksum, four each. The test precedes any use of the
        // chunk's data.
        if (at + 12 + len > file.size()) throw std::runtime_error("PNG: chunk " + type + " ends early");
        const std::size_t data = at + 8;
        if (type == "IHDR") {
            image.width = static_cast<int>(be32(file, data));
            image.height = static_cast<int>(be32(file, data + 4));
            const int depth = static_cast<unsigned char>(file[data + 8]);
            const int colour = static_cast<unsigned char>(file[data + 9]);
            const int interlace = static_cast<unsigned char>(file[data + 12]);
            if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0) {
                throw std::runtime_error("PNG: only 8-bit RGB/RGBA without interlace is read here");
            }
            channels = colour == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            // The pieces are joined before inflating, since the stream may be cut between chunks
            // at any byte.
            compressed.insert(compressed.end(), file.begin() + static_cast<long>(data),
                              file.begin() + static_cast<long>(data + len));
        } else if (type == "IEND") {
            break;
        }
        at += 12 + len;
    }
    if (channels == 0) throw std::runtime_error("PNG: no header");
    const std::vector<std::uint8_t> raw = inflate(compressed);
    const std::size_t stride = static_cast<std::size_t>(image.width) * channels;
    // Each row carries a filter byte before its stride bytes: a row of 10 RGBA pixels takes 41.
    if (raw.size() < (stride + 1) * image.height) throw std::runtime_error("PNG: image data too short");
    // The row above the first one counts as all zero.
    std::vector<std::uint8_t> prev(stride, 0), cur(stride, 0);
    image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = &raw[y * (stride + 1)];
        const int filter = row[0];
        for (std::size_t i = 0; i < stride; ++i) {
            // The left neighbour is the same channel of the previous pixel, taken from the
            // restored row and not from the raw bytes; it is 0 for the first pixel.
            const int a = i >= static_cast<std::size_t>(channels) ? cur[i - channels] : 0;
            const int b = prev[i];
            const int c = i >= static_cast<std::size_t>(channels) ? prev[i - channels] : 0;
            int v = row[1 + i];
            switch (filter) {
                case 0: break;
                case 1: v += a; break;
                case 2: v += b; break;
                case 3: v += (a + b) / 2; break;
                case 4: {
                    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    // Picks the neighbour nearest to a + b - c, with ties going to a, then b. For
                    // a = 10, b = 20, c = 15 the estimate is 15, so c is taken.
                    v += (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                    break;
                }
                default: throw std::runtime_error("PNG: bad filter type");
            }
            // Filter sums wrap modulo 256: 200 + 100 becomes 44.
            cur[i] = static_cast<std::uint8_t>(v & 0xff);
        }
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = &cur[static_cast<std::size_t>(x) * channels];
            image.pixels.push_back({p[0], p[1], p[2]});
        }
        // The finished row becomes the one above; the old buffer is fully overwritten by the next
        // row.
        std::swap(prev, cur);
    }
    return image;
}

}  // namespace karvo::testing

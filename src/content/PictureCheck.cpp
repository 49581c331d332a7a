/*
 * Checks in memory whether bytes form a whole JPEG or PNG by walking the container structure, and
 * reports the size the header states. completePictureSize tries the JPEG walk, then the PNG walk,
 * and the two yes-or-no functions build on its answer. Both walks share a reader whose accessors
 * check no bounds, so a has() call covering the bytes must come before a read.
 */
#include "PictureCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace olvy {

namespace {

class Reader {
public:
    // Borrows the bytes without copying them, so the array must outlive the reader.
    explicit Reader(const QByteArray& bytes)
        : m_data(reinterpret_cast<const uint8_t*>(bytes.constData()))
        , m_size(static_cast<size_t>(bytes.size()))
    {
    }

    // Subtracting from the size, rather than adding offset and length, keeps a huge length from
    // wrapping round: with 10 bytes, has(8, 2) holds and has(8, 3) does not.
    bool has(size_t offset, size_t length) const { return offset <= m_size && length <= m_size - offset; }
    uint8_t byte(size_t offset) const { return m_data[offset]; }
    // Both formats store the high byte first: 0x01 0x02 reads as 258.
    uint32_t u16(size_t offset) const { return uint32_t(m_data[offset]) << 8 | m_data[offset + 1]; }
    uint32_t u32(size_t offset) const { return u16(offset) << 16 | u16(offset + 2); }
    const uint8_t* at(size_t offset) const { return m_data + offset; }

private:
    const uint8_t* m_data;
    size_t m_size;
};

bool isStartOfFrame(uint8_t marker)
{
    // The three exceptions lie inside the range but mark Huffman tables, a reserved code and
    // arithmetic-coding conditions, not frames.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// May have written `size` even when it returns false, so the value counts only on success.
bool isJpeg(const Reader& r, PictureSize& size)
{
    if (!r.has(0, 2) || r.byte(0) != 0xFF || r.byte(1) != 0xD8)
        return false;
    bool sawFrame = false;
    bool sawScan = false;
    size_t pos = 2;
    for (;;) {
        if (!r.has(pos, 2) || r.byte(pos) != 0xFF)
            return false;
        // Stops on the last 0xFF of a run, so the marker code is at pos + 1.
        while (r.has(pos + 1, 1) && r.byte(pos + 1) == 0xFF) // fill bytes
            ++pos;
        if (!r.has(pos, 2))
            return false;
        const uint8_t marker = r.byte(pos + 1);
        pos += 2;
        if (marker == 0xD9)
            return sawFrame && sawScan;
        // These markers stand alone; reading a length after them would misplace the walk.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD8 || marker == 0x00 || !r.has(pos, 2))
            return false;
        // The length counts its own two bytes, so less than 2 is invalid and adding it to pos
        // lands on the next marker.
        const size_t length = r.u16(pos);
        if (length < 2 || !r.has(pos, length))
            return false;
        if (isStartOfFrame(marker)) {
            // After the length and one precision byte come height at +3, width at +5 and the
            // component count at +7; a length of at least 8 keeps these reads inside the segment.
            if (length < 8 || r.u16(pos + 3) == 0 || r.u16(pos + 5) == 0 || r.byte(pos + 7) == 0 || r.byte(pos + 7) > 4)
                return false;
            size = {r.u16(pos + 5), r.u16(pos + 3)};
            sawFrame = true;
        }
        pos += length;
        if (marker != 0xDA)
            continue;
        if (!sawFrame)
            return false;
        sawScan = true;
        // Entropy-coded data runs to the next marker that is neither stuffing nor a restart.
        for (;; ++pos) {
            if (!r.has(pos, 2))
                return false;
            if (r.byte(pos) != 0xFF)
                continue;
            // At the break pos still stands on the 0xFF, where the outer loop expects a marker, so
            // pictures with several scans pass too.
            const uint8_t next = r.byte(pos + 1);
            if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
                break;
        }
    }
}

uint32_t crc32(const uint8_t* data, size_t length)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t {};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // PNG's CRC starts from all ones and is inverted at the end.
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool isPng(const Reader& r, PictureSize& size)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!r.has(0, 8) || !std::equal(signature, signature + 8, r.at(0)))
        return false;
    bool sawData = false;
    for (size_t pos = 8, index = 0;; ++index) {
        // An empty chunk still takes 12 bytes: length, type and CRC.
        if (!r.has(pos, 12))
            return false;
        const size_t length = r.u32(pos);
        // The format's own limit on lengths; it also keeps the additions below from overflowing a
        // 32-bit size_t.
        if (length > 0x7FFFFFFFu || !r.has(pos + 8, length + 4))
            return false;
        const QByteArray type(reinterpret_cast<const char*>(r.at(pos + 4)), 4);
        if (crc32(r.at(pos + 4), length + 4) != r.u32(pos + 8 + length))
            return false;
        if (index == 0 && (type != "IHDR" || length != 13 || r.u32(pos + 8) == 0 || r.u32(pos + 12) == 0))
            return false;
        if (index == 0)
            size = {r.u32(pos + 8), r.u32(pos + 12)};
        if (type == "IDAT")
            sawData = true;
        if (type == "IEND")
            return sawData;
        // The first chunk starts at 8 with 13 data bytes, so the second starts at 8 + 12 + 13 =
        // 33.
        pos += 12 + length;
    }
}

} // namespace

std::optional<PictureSize> completePictureSize(const QByteArray& bytes)
{
    const Reader reader(bytes);
    PictureSize size;
    if (isJpeg(reader, size) || isPng(reader, size))
        return size;
    return std::nullopt;
}

bool isCompletePicture(const QByteArray& bytes)
{
    return completePictureSize(bytes).has_value();
}

bool isUsablePicture(const QByteArray& bytes)
{
    // The limit is inclusive: a side of 4096 passes, 4097 does not.
    const std::optional<PictureSize> size = completePictureSize(bytes);
    return size && size->width <= kLargestPictureSide && size->height <= kLargestPictureSide;
}

} // namespace olvy

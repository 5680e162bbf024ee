// Icons read from icon files (.ico): the directory of images, each a PNG or a device-independent bitmap
// (its height doubled, an AND mask after the colours), made into a 32-bit surface with alpha.
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/user/Controls.h"
#include "platform/user/Resources.h"
#include "platform/user/Shell.h"

namespace {
// Icon files are read whole into memory only when their size is above zero and at most 16 << 20 =
// 16,777,216 bytes. A larger file leaves the byte vector empty, so ReadDirectory finds no entries
// and the file counts as holding no icon.
constexpr std::streamoff kMaxIconFile = 16 << 20;

// Little-endian reads with no bounds check: the caller must know that at + 1 (U16) or at + 3 (U32)
// lies inside `b`. For example, bytes 0x01, 0x02 give 0x0201.
uint16_t U16(const std::vector<unsigned char>& b, size_t at) { return (uint16_t)(b[at] | b[at + 1] << 8); }
uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

// One directory record: the image's width in pixels (a stored 0 stands for 256), and the offset
// and byte count of its image inside the file.
struct Entry {
    int width;
    size_t offset, size;
};

// The directory of a .ico file; empty when the bytes are not one.
std::vector<Entry> ReadDirectory(const std::vector<unsigned char>& bytes) {
    std::vector<Entry> entries;
    // The 6-byte header must hold 0, then 1 (an icon file, not a cursor file), then the record
    // count; anything else yields no entries.
    if (bytes.size() < 6 || U16(bytes, 0) != 0 || U16(bytes, 2) != 1)
        return entries;
    size_t count = U16(bytes, 4);
    // The 16-byte records follow the header. A file too short for all `count` records yields no
    // entries rather than a partial list; for example, count 3 needs at least 54 bytes.
    if (bytes.size() < 6 + 16 * count)
        return entries;
    for (size_t i = 0; i < count; ++i) {
        size_t at = 6 + 16 * i;
        // Entry's order is width, offset, size, so the offset comes from bytes 12..15 of the
        // record and the size from bytes 8..11.
        Entry e{bytes[at] ? bytes[at] : 256, U32(bytes, at + 12), U32(bytes, at + 8)};
        // A record whose image runs past the end of the file, or is under 8 bytes, is dropped
        // silently. The check compares against `bytes.size() - e.offset` only after `e.offset <
        // bytes.size()`, so the subtraction cannot wrap.
        if (e.offset < bytes.size() && e.size <= bytes.size() - e.offset && e.size >= 8)
            entries.push_back(e);
    }
    return entries;
}

// A cursor over an in-memory image that cairo's PNG stream decoder pulls from through ReadPng;
// `at` counts the bytes already handed out.
struct Reader {
    const unsigned char* data;
    size_t size, at = 0;
};
// cairo asks for exactly `length` bytes each time. A request past the remaining bytes fails the
// whole decode with a read error, and the caller then sees an error-status surface. `at` never
// exceeds `size`, so `r->size - r->at` cannot wrap.
cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (length > r->size - r->at)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data + r->at, length);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// A bitmap image of the directory: 1, 4, 8, 24 or 32 bits, bottom-up, with its mask; null when damaged.
cairo_surface_t* DecodeBitmap(const unsigned char* p, size_t size) {
    std::vector<unsigned char> b(p, p + size);
    if (size < 40)
        return nullptr;
    uint32_t header = U32(b, 0);
    // The stored height covers both the colour rows and the AND-mask rows, so it is halved: a
    // 32x32 icon stores 64.
    int width = (int)U32(b, 4), height = (int)U32(b, 8) / 2, bits = U16(b, 14);
    // Only header sizes of at least 40 bytes that fit in the image are taken, along with images of
    // 1 to 256 pixels each way and the five listed depths; anything else is treated as damaged.
    if (header < 40 || header > size || width <= 0 || height <= 0 || width > 256 || height > 256 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return nullptr;
    // For depths of 8 bits or fewer, the palette holds the colours-used count at byte 32, or
    // 2^bits entries when that count is 0. For example, 4 bits with 0 gives 16 four-byte entries
    // (blue, green, red, unused). Truecolour images have no palette.
    size_t colours = bits <= 8 ? (U32(b, 32) ? U32(b, 32) : 1u << bits) : 0;
    size_t table = header, pixels = table + 4 * colours;
    // Rows are padded to 4 bytes. A 20-pixel, 4-bit row takes (80 + 31) / 32 * 4 = 12 bytes, and
    // its 1-bit mask row takes (20 + 31) / 32 * 4 = 4 bytes.
    size_t stride = ((size_t)width * bits + 31) / 32 * 4, maskStride = ((size_t)width + 31) / 32 * 4;
    // The AND mask follows the colour rows. Colour rows that overrun the image are rejected below;
    // a mask that is missing or cut short only clears hasMask, and the pixels then stay opaque.
    size_t mask = pixels + stride * height;
    bool hasMask = mask + maskStride * height <= size;
    if (colours > 256 || mask > size)
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* out = cairo_image_surface_get_data(s);
    int outStride = cairo_image_surface_get_stride(s);
    bool anyAlpha = false;
    // A 32-bit image whose alpha bytes are all zero is taken as having no alpha: its pixels start
    // opaque and the AND mask decides transparency. The scan stops at the first nonzero alpha
    // byte.
    if (bits == 32)
        for (int y = 0; y < height && !anyAlpha; ++y)
            for (int x = 0; x < width && !anyAlpha; ++x)
                anyAlpha = b[pixels + y * stride + 4 * x + 3] != 0;
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so output row y reads stored row height - 1 - y; with height
        // 16, output row 0 reads stored row 15.
        const unsigned char* row = &b[pixels + (size_t)(height - 1 - y) * stride];
        uint32_t* dst = reinterpret_cast<uint32_t*>(out + (size_t)y * outStride);
        for (int x = 0; x < width; ++x) {
            uint32_t r, g, bl, a = 255;
            if (bits >= 24) {
                const unsigned char* px = row + x * (bits / 8);
                bl = px[0], g = px[1], r = px[2];
                if (bits == 32 && anyAlpha)
                    a = px[3];
            } else {
                size_t bit = (size_t)x * bits;
                // Pixels are packed from the high bits of each byte. At 4 bits, x = 0 shifts by 4
                // (the high nibble) and x = 1 shifts by 0 (the low nibble). An index past the
                // palette falls back to entry 0.
                unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index >= colours)
                    index = 0;
                const unsigned char* c = &b[table + 4 * index];
                bl = c[0], g = c[1], r = c[2];
            }
            // The mask is used only when the image has no alpha of its own. A set mask bit, read
            // from the high bit of each byte first, makes the pixel fully transparent.
            if (hasMask && !(bits == 32 && anyAlpha)) {
                const unsigned char* m = &b[mask + (size_t)(height - 1 - y) * maskStride];
                if ((m[x / 8] >> (7 - x % 8)) & 1)
                    a = 0;
            }
            // Premultiplied, as cairo keeps it.
            dst[x] = a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (bl * a / 255);
        }
    }
    // The pixels were written straight into the surface's memory, so cairo is told before the
    // surface is used.
    cairo_surface_mark_dirty(s);
    return s;
}

// The icon of the file's directory made from the image nearest `size` pixels wide.
HICON IconOfFile(const std::vector<unsigned char>& bytes, const std::vector<Entry>& entries, int size) {
    // The nearest width wins, and a tie keeps the earlier entry because only a strictly smaller
    // difference replaces it. For example, with widths 16, 32 and 48 and size 24, both 16 and 32
    // differ by 8, so 16 is taken.
    const Entry* best = nullptr;
    for (const Entry& e : entries)
        if (!best || std::abs(e.width - size) < std::abs(best->width - size))
            best = &e;
    if (!best)
        return nullptr;
    const unsigned char* p = bytes.data() + best->offset;
    cairo_surface_t* image = nullptr;
    // An image that starts with the PNG signature goes to cairo's PNG decoder; anything else is
    // decoded as a bitmap. ReadDirectory has already ensured at least 8 bytes.
    if (best->size >= 8 && std::memcmp(p, "\x89PNG", 4) == 0) {
        Reader reader{p, best->size};
        image = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
    } else {
        image = DecodeBitmap(p, best->size);
    }
    HICON icon = nullptr;
    // DecodeBitmap can return null, while cairo's decoder returns a surface carrying an error
    // status, so both are checked. The image surface is released whether or not an icon was made.
    if (image && cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
        icon = CreateIconFromSurface(image);
    if (image)
        cairo_surface_destroy(image);
    return icon;
}
// The program's own file (whatever path names it): its icons are its icon resources.
bool IsProgramFile(LPCTSTR file) {
    // Device and inode numbers are compared with /proc/self/exe, so a link or any other path to
    // the running program still counts as the program. Any stat failure means it is not the
    // program.
    struct stat self {}, named {};
    return ::stat("/proc/self/exe", &self) == 0 && ::stat(file, &named) == 0 && self.st_dev == named.st_dev &&
           self.st_ino == named.st_ino;
}

// A new icon made from an icon resource: the caller owns it, as it owns every extracted icon.
HICON IconOfResource(UINT id) {
    // Only icon resources that carry data are used, and their data is decoded as PNG; a failed
    // decode yields null.
    const BitmapResource* res = FindIconResource(id);
    if (!res || !res->data)
        return nullptr;
    Reader reader{res->data, res->size};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
    HICON icon = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS ? CreateIconFromSurface(image) : nullptr;
    cairo_surface_destroy(image);
    return icon;
}

UINT ExtractProgramIcons(int index, HICON* large, HICON* small, UINT count) {
    // Each icon resource id counts as one icon, and `index` selects among them in the order
    // ProgramIconIds gives.
    const std::vector<UINT> ids = ProgramIconIds();
    // Index -1 with no output pointers asks for the number of icons rather than an icon.
    if (index == -1 && !large && !small)
        return (UINT)ids.size();
    if (index < 0 || (size_t)index >= ids.size() || count == 0)
        return 0;
    UINT made = 0;
    // Both the large and the small icon are made from the same resource. The result is 1 when
    // either is made, never 2, whatever `count` is beyond zero.
    if (large && (*large = IconOfResource(ids[(size_t)index])))
        made = 1;
    if (small && (*small = IconOfResource(ids[(size_t)index])))
        made = 1;
    return made;
}
}  // namespace

UINT ExtractIconEx(LPCTSTR file, int index, HICON* large, HICON* small, UINT count) {
    // A null or empty path yields 0 for both the count query and extraction.
    if (!file || !*file)
        return 0;
    if (IsProgramFile(file))
        return ExtractProgramIcons(index, large, small, count);
    // Only an icon file is read whole: a program file or any other is told by its first bytes.
    std::ifstream in(file, std::ios::binary);
    unsigned char head[4] = {};
    std::vector<unsigned char> bytes;
    // Only a file whose first four bytes match the icon-file header is read whole. Any other file
    // leaves `bytes` empty, so it has no entries and counts as zero icons.
    if (in.read(reinterpret_cast<char*>(head), 4) && head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0) {
        in.seekg(0, std::ios::end);
        std::streamoff size = in.tellg();
        // tellg reports -1 on failure, which the `size > 0` test turns away along with empty
        // files.
        if (size > 0 && size <= kMaxIconFile) {
            bytes.resize((size_t)size);
            in.seekg(0);
            in.read(reinterpret_cast<char*>(bytes.data()), size);
        }
    }
    std::vector<Entry> entries = ReadDirectory(bytes);
    // An icon file is one icon, however many sizes it carries.
    const UINT icons = entries.empty() ? 0 : 1;
    if (index == -1 && !large && !small)
        return icons;
    // Index 0 is the only valid index for an icon file; any other index, or `count` 0, makes
    // nothing.
    if (index < 0 || (UINT)index >= icons || count == 0)
        return 0;
    UINT made = 0;
    // The large and small icons each pick their own nearest image, by the SM_CXICON and
    // SM_CXSMICON widths, so they may come from different directory records.
    if (large && (*large = IconOfFile(bytes, entries, GetSystemMetrics(SM_CXICON))))
        made = 1;
    if (small && (*small = IconOfFile(bytes, entries, GetSystemMetrics(SM_CXSMICON))))
        made = 1;
    return made;
}

HICON ExtractIcon(HINSTANCE /*instance*/, LPCTSTR file, UINT index) {
    // Index (UINT)-1 asks for the number of icons, which comes back carried in the HICON value
    // itself.
    if (index == (UINT)-1)
        return (HICON)(uintptr_t)ExtractIconEx(file, -1, nullptr, nullptr, 0);
    HICON icon = nullptr;
    // Otherwise only the large icon is made; the result is null when the file has none at that
    // index.
    return ExtractIconEx(file, (int)index, &icon, nullptr, 1) ? icon : nullptr;
}

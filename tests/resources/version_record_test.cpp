// Checks the Windows resources of kelu.exe: the version record Explorer shows
// under Properties > Details, and the program icon. Built for Linux, it reads
// resources/kelu.rc as windres compiles it to a .res file; built for Windows,
// it reads them out of the built kelu.exe itself with Windows' own resource
// functions, and checks that the file is a GUI program, which opens no console.
//
// The .res file is a run of resources, each a header (sizes, type, name, ...)
// followed by its data, every one starting on a 4-byte boundary.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#ifndef KELU_PROGRAM_FILE
#error "KELU_PROGRAM_FILE must name the built kelu.exe"
#endif
#define KELU_RESOURCES_FROM KELU_PROGRAM_FILE
#else
#ifndef KELU_RES_FILE
#error "KELU_RES_FILE must name the .res file produced by windres"
#endif
#define KELU_RESOURCES_FROM KELU_RES_FILE
#endif

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint16_t kRtIcon = 3;
constexpr std::uint16_t kRtGroupIcon = 14;
constexpr std::uint16_t kRtVersion = 16;

std::size_t alignUp4(std::size_t n)
{
    return (n + 3) & ~std::size_t {3};
}

void need(Bytes b, std::size_t off, std::size_t len, const char *what)
{
    if (off > b.size() || len > b.size() - off)
        throw std::runtime_error(std::string("truncated ") + what);
}

std::uint16_t u16(Bytes b, std::size_t off)
{
    need(b, off, 2, "16-bit field");
    return static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8));
}

std::uint32_t u32(Bytes b, std::size_t off)
{
    need(b, off, 4, "32-bit field");
    return static_cast<std::uint32_t>(u16(b, off))
        | (static_cast<std::uint32_t>(u16(b, off + 2)) << 16);
}

// Reads a NUL-terminated UTF-16LE string at `off`; only ASCII is expected in
// these resources, anything else becomes '?'. `off` ends past the NUL.
std::string utf16z(Bytes b, std::size_t &off)
{
    std::string s;
    for (std::uint16_t c; (c = u16(b, off)) != 0; off += 2)
        s += c < 0x80 ? static_cast<char>(c) : '?';
    off += 2;
    return s;
}

std::vector<std::uint8_t> readFile(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot open ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- resource entries -----------------------------------------------------

struct Resource
{
    std::optional<std::uint16_t> type; // empty when named by a string
    std::optional<std::uint16_t> name;
    Bytes data;
};

#ifndef _WIN32
// A type or name field: 0xFFFF followed by a number, or a UTF-16 string.
std::optional<std::uint16_t> readId(Bytes b, std::size_t &off)
{
    if (u16(b, off) == 0xFFFF) {
        const std::uint16_t id = u16(b, off + 2);
        off += 4;
        return id;
    }
    utf16z(b, off);
    return std::nullopt;
}

std::vector<Resource> readResources(Bytes file)
{
    std::vector<Resource> out;
    for (std::size_t pos = 0; pos < file.size();) {
        const std::uint32_t dataSize = u32(file, pos);
        const std::uint32_t headerSize = u32(file, pos + 4);
        need(file, pos, std::size_t {headerSize} + dataSize, "resource entry");
        Bytes header = file.subspan(pos, headerSize);
        std::size_t off = 8;
        Resource r;
        r.type = readId(header, off);
        r.name = readId(header, off);
        r.data = file.subspan(pos + headerSize, dataSize);
        // windres starts the file with an empty entry that marks it as 32-bit.
        if (!(dataSize == 0 && r.type == 0 && r.name == 0))
            out.push_back(r);
        pos = alignUp4(pos + headerSize + dataSize);
    }
    return out;
}
#endif

#ifdef _WIN32
// The icon, icon group and version resources of a program file, as Windows itself finds them.
// The file stays loaded for the rest of the process, since the data points into it.
std::vector<Resource> readProgramResources(const char *path)
{
    const HMODULE program
        = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!program)
        throw std::runtime_error(std::string("cannot load the resources of ") + path);
    std::vector<Resource> out;
    for (const std::uint16_t type : {kRtIcon, kRtGroupIcon, kRtVersion}) {
        struct Found
        {
            HMODULE program;
            std::uint16_t type;
            std::vector<Resource> *out;
        } found {program, type, &out};
        EnumResourceNamesA(
            program, MAKEINTRESOURCEA(type),
            [](HMODULE module, LPCSTR, LPSTR name, LONG_PTR param) -> BOOL {
                auto *found = reinterpret_cast<Found *>(param);
                HRSRC info = FindResourceA(module, name, MAKEINTRESOURCEA(found->type));
                HGLOBAL loaded = info ? LoadResource(module, info) : nullptr;
                if (!loaded)
                    return TRUE;
                Resource r;
                r.type = found->type;
                if (IS_INTRESOURCE(name))
                    r.name = static_cast<std::uint16_t>(reinterpret_cast<ULONG_PTR>(name));
                r.data = Bytes(static_cast<const std::uint8_t *>(LockResource(loaded)),
                    SizeofResource(module, info));
                found->out->push_back(r);
                return TRUE;
            },
            reinterpret_cast<LONG_PTR>(&found));
    }
    return out;
}
#endif

const Resource *findResource(
    const std::vector<Resource> &all, std::uint16_t type, std::uint16_t name)
{
    for (const Resource &r : all)
        if (r.type == type && r.name == name)
            return &r;
    return nullptr;
}

// ---- version record tree --------------------------------------------------

// One block of the version record: length, value length, type (1 = text),
// key, value, then child blocks, each part 4-byte aligned from the record's
// start.
struct VersionNode
{
    std::string key;
    std::uint16_t type = 0;
    std::uint16_t valueLength = 0; // in characters for text, else in bytes
    Bytes value;
    std::vector<VersionNode> children;

    // Text value as stored, terminating NUL(s) included.
    std::string text() const
    {
        std::string s;
        for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
            const std::uint16_t c = u16(value, i);
            s += c < 0x80 ? static_cast<char>(c) : '?';
        }
        return s;
    }

    std::vector<std::string> childKeys() const
    {
        std::vector<std::string> keys;
        for (const VersionNode &c : children)
            keys.push_back(c.key);
        return keys;
    }
};

VersionNode readVersionNode(Bytes record, std::size_t start)
{
    const std::uint16_t length = u16(record, start);
    need(record, start, length, "version block");
    if (length < 6)
        throw std::runtime_error("version block shorter than its header");
    Bytes block = record.first(start + length); // offsets stay record-relative

    VersionNode node;
    node.valueLength = u16(block, start + 2);
    node.type = u16(block, start + 4);
    std::size_t off = start + 6;
    node.key = utf16z(block, off);
    off = alignUp4(off);
    const std::size_t valueBytes
        = node.type == 1 ? std::size_t {node.valueLength} * 2 : node.valueLength;
    need(block, off, valueBytes, "version value");
    node.value = block.subspan(off, valueBytes);
    off = alignUp4(off + valueBytes);
    while (off < block.size()) {
        node.children.push_back(readVersionNode(block, off));
        off = alignUp4(off + u16(block, off));
    }
    return node;
}

const VersionNode &child(const VersionNode &parent, const std::string &key)
{
    for (const VersionNode &c : parent.children)
        if (c.key == key)
            return c;
    throw std::runtime_error("no \"" + key + "\" block under \"" + parent.key + "\"");
}

// A key/value pair of the string table, printed with NULs made visible.
struct StringEntry
{
    std::string key, value;
    bool operator==(const StringEntry &) const = default;
    friend std::ostream &operator<<(std::ostream &os, const StringEntry &e)
    {
        os << e.key << "=\"";
        for (char c : e.value)
            c == '\0' ? os << "\\0" : os << c;
        return os << '"';
    }
};

// ---- shared fixture -------------------------------------------------------

class KeluResources : public ::testing::Test
{
protected:
    void SetUp() override
    {
#ifdef _WIN32
        resources_ = readProgramResources(KELU_PROGRAM_FILE);
#else
        file_ = readFile(KELU_RES_FILE);
        resources_ = readResources(file_);
#endif
    }

    const Resource &resource(std::uint16_t type, std::uint16_t name) const
    {
        const Resource *r = findResource(resources_, type, name);
        if (!r)
            throw std::runtime_error("no resource of type " + std::to_string(type) + " named "
                + std::to_string(name) + " in " + KELU_RESOURCES_FROM);
        return *r;
    }

    std::vector<std::uint8_t> file_;
    std::vector<Resource> resources_;
};

TEST_F(KeluResources, VersionRecord)
{
    const VersionNode root = readVersionNode(resource(kRtVersion, 1).data, 0);
    ASSERT_EQ(root.key, "VS_VERSION_INFO");

    // Fixed part (VS_FIXEDFILEINFO): thirteen 32-bit fields.
    ASSERT_EQ(root.value.size(), 13u * 4) << "fixed file info has the wrong size";
    struct Field
    {
        const char *name;
        std::size_t index;
        std::uint32_t expected;
    };
    const Field fields[] = {
        {"signature", 0, 0xFEEF04BD},
        {"structure version", 1, 0x00010000},
        {"file version 1.0", 2, 0x00010000},
        {"file version .0.0", 3, 0},
        {"product version 1.0", 4, 0x00010000},
        {"product version .0.0", 5, 0},
        {"flags mask", 6, 0x3F},
        {"flags", 7, 0},
        {"OS (32-bit Windows)", 8, 0x4},
        {"type (application)", 9, 0x1},
        {"subtype", 10, 0},
        {"date, high word", 11, 0},
        {"date, low word", 12, 0},
    };
    for (const Field &f : fields)
        EXPECT_EQ(u32(root.value, f.index * 4), f.expected) << "fixed field: " << f.name;

    EXPECT_EQ(root.childKeys(), (std::vector<std::string> {"StringFileInfo", "VarFileInfo"}));

    // Strings: one table for U.S. English / Unicode, holding exactly these
    // entries in this order. Each value is stored with a single terminating
    // NUL, which the value length counts.
    const VersionNode &stringInfo = child(root, "StringFileInfo");
    ASSERT_EQ(stringInfo.childKeys(), std::vector<std::string> {"040904B0"});
    std::vector<StringEntry> stored;
    for (const VersionNode &s : stringInfo.children.front().children) {
        EXPECT_EQ(s.type, 1) << "\"" << s.key << "\" is not stored as text";
        stored.push_back({s.key, s.text()});
    }
    const std::vector<StringEntry> expected = {
        {"CompanyName", std::string("Kelulex Project") + '\0'},
        {"ProductName", std::string("Kelulex") + '\0'},
        {"FileVersion", std::string("1.00") + '\0'},
        {"ProductVersion", std::string("1.00") + '\0'},
        {"InternalName", std::string("kelu") + '\0'},
        {"OriginalFilename", std::string("kelu.exe") + '\0'},
    };
    EXPECT_EQ(stored, expected);

    // Translation: language 0x0409, code page 1200 (0x04B0).
    const VersionNode &varInfo = child(root, "VarFileInfo");
    ASSERT_EQ(varInfo.childKeys(), std::vector<std::string> {"Translation"});
    const Bytes translation = varInfo.children.front().value;
    ASSERT_EQ(translation.size(), 4u);
    EXPECT_EQ(u16(translation, 0), 0x0409);
    EXPECT_EQ(u16(translation, 2), 0x04B0);
}

TEST_F(KeluResources, ProgramIcon)
{
    // Icon group 1: directory header, then one 14-byte entry per image.
    const Bytes group = resource(kRtGroupIcon, 1).data;
    ASSERT_EQ(u16(group, 0), 0);
    ASSERT_EQ(u16(group, 2), 1) << "icon group is not of type icon";
    ASSERT_EQ(u16(group, 4), 1) << "icon group should hold exactly one image";
    need(group, 6, 14, "icon group entry");
    const Bytes entry = group.subspan(6, 14);
    EXPECT_EQ(entry[0], 230) << "group entry width";
    EXPECT_EQ(entry[1], 250) << "group entry height";
    EXPECT_EQ(u16(entry, 6), 24) << "group entry bits per pixel";
    const std::uint16_t imageId = u16(entry, 12);

    std::vector<std::uint16_t> iconIds;
    for (const Resource &r : resources_)
        if (r.type == kRtIcon && r.name)
            iconIds.push_back(*r.name);
    EXPECT_EQ(iconIds, std::vector<std::uint16_t> {imageId})
        << "the file should hold only the image the group refers to";

    const Bytes image = resource(kRtIcon, imageId).data;
    struct Field
    {
        const char *name;
        std::uint32_t actual, expected;
    };
    std::vector<Field> fields;
    const std::uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (image.size() >= 8 && std::equal(image.begin(), image.begin() + 8, pngSignature)) {
        // PNG image: IHDR holds big-endian width and height, then depth and
        // colour type (2 = RGB, 8 bits per channel = 24 bits per pixel).
        need(image, 16, 10, "PNG header");
        auto be32 = [&](std::size_t o) {
            return std::uint32_t {image[o]} << 24 | std::uint32_t {image[o + 1]} << 16
                | std::uint32_t {image[o + 2]} << 8 | image[o + 3];
        };
        fields = {{"PNG width", be32(16), 230}, {"PNG height", be32(20), 250},
            {"PNG bit depth", image[24], 8}, {"PNG colour type", image[25], 2}};
    } else {
        // Bitmap image: the header height covers the colour rows and the
        // transparency mask below them, so it is twice the image height.
        fields = {{"bitmap header size", u32(image, 0), 40}, {"bitmap width", u32(image, 4), 230},
            {"bitmap height (doubled)", u32(image, 8), 500}, {"bitmap planes", u16(image, 12), 1},
            {"bitmap bits per pixel", u16(image, 14), 24},
            {"bitmap compression", u32(image, 16), 0}};
    }
    for (const Field &f : fields)
        EXPECT_EQ(f.actual, f.expected) << f.name;
}

#ifdef _WIN32
// The subsystem field of the program file's optional header: Windows opens a console window
// for a console program, and none for a GUI one.
TEST(ProgramFile, IsAWindowsGuiProgram)
{
    const std::vector<std::uint8_t> file = readFile(KELU_PROGRAM_FILE);
    const Bytes bytes(file);
    ASSERT_EQ(u16(bytes, 0), 0x5A4D) << "no MZ header";
    const std::size_t pe = u32(bytes, 0x3C);
    ASSERT_EQ(u32(bytes, pe), 0x00004550u) << "no PE signature";
    const std::size_t optional = pe + 4 + 20;
    EXPECT_EQ(u16(bytes, optional), 0x20B) << "not a 64-bit program";
    EXPECT_EQ(u16(bytes, optional + 68), IMAGE_SUBSYSTEM_WINDOWS_GUI);
}
#endif

} // namespace

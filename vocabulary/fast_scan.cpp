#include "fast_scan.h"

#include "text_match.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define KELU_HAS_SSE2 1
#include <emmintrin.h>
#endif
#if defined(KELU_HAS_SSE2) && (defined(__GNUC__) || defined(__clang__))
// The program is built for any x86-64 processor. The AVX2 scan is compiled for its own function
// only, with everything it calls inlined into it, and chosen at run time.
#define KELU_HAS_AVX2 1
#define KELU_AVX2 __attribute__((target("avx2,bmi,bmi2,pclmul")))
#include <immintrin.h>
#endif

#if defined(__GNUC__) || defined(__clang__)
#define KELU_INLINE __attribute__((always_inline)) inline
#define KELU_FLATTEN __attribute__((flatten))
#else
#define KELU_INLINE __forceinline
#define KELU_FLATTEN
#endif

// How a scan goes, 64 bytes (a chunk) at a time:
//  1. Classify: bitmasks, one bit a byte, of the quotes, of the two kinds of triple that usual
//     lines are made of, and of where the search text may start (its first and last byte fit).
//  2. Check: from the triples alone follows where every quote of a run of usual lines has to
//     stand; any other quote, or a missing one, is an error. Lines before the first error are
//     usual and read exactly as the reading rules read them.
//  3. Search: the possible starts that lie in a text are compared in full, case folded; the
//     first hit's line is the match once its line end is found before an error.
// The plain C++, SSE2 and AVX2 scans differ in step 1 only.

namespace kelu {

namespace {

using SearchText = UsualEntryScanner::SearchText;

constexpr std::size_t kChunk = 64;

// A usual run of lines, as the scan sees it, is its first opening quote followed by texts and
// triples: a phrase, the comma triple `","`, a meaning, the line triple `"` CR LF, then the next
// line's opening quote, and so on. Texts hold no quote, so every quote of the run belongs to a
// triple or opens a line, and the two kinds of triple alternate. A text may hold line breaks:
// the reader keeps them in a quoted field, and they are no triple, as no quote comes before.
struct ChunkMasks
{
    std::uint64_t quotes = 0;
    std::uint64_t commaTriples = 0; // the first quote of `","`
    std::uint64_t lineTriples = 0; // the quote of `"` CR LF
    std::uint64_t starts = 0; // the search text's first and last byte both fit from here
    std::uint64_t tripleParity = 0; // bit i: the parity of the triples of bytes 0 to i
};

// A triple at byte i is seen from the bytes up to i + 2.
constexpr std::size_t kTripleLookAhead = 2;

// Bit i of the result is the parity of bits 0 to i of bits.
std::uint64_t PrefixParity(std::uint64_t bits)
{
    bits ^= bits << 1;
    bits ^= bits << 2;
    bits ^= bits << 4;
    bits ^= bits << 8;
    bits ^= bits << 16;
    bits ^= bits << 32;
    return bits;
}

// True when c may be `either` byte, in one letter case or the other.
bool Either(SearchText::EitherCase either, unsigned char c)
{
    return (c | either.bits) == either.value;
}

// The masks of the 64 bytes from bytes on, in plain C++, reading no byte at or beyond
// available: fewer than 64 plus the look-ahead at the end of the scanned bytes.
ChunkMasks ClassifyBytes(const unsigned char *bytes, std::size_t available, const SearchText &text)
{
    ChunkMasks m;
    const std::size_t size = std::min(available, kChunk);
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint64_t bit = std::uint64_t {1} << i;
        if (bytes[i] == '"') {
            m.quotes |= bit;
            if (i + 2 < available) {
                if (bytes[i + 1] == ',' && bytes[i + 2] == '"')
                    m.commaTriples |= bit;
                if (bytes[i + 1] == '\r' && bytes[i + 2] == '\n')
                    m.lineTriples |= bit;
            }
        }
        if (i + text.lastOffset < available && Either(text.first, bytes[i])
            && Either(text.last, bytes[i + text.lastOffset]))
            m.starts |= bit;
    }
    m.tripleParity = PrefixParity(m.commaTriples | m.lineTriples);
    return m;
}

// Each ...Chunks classifies whole chunks whose look-ahead the caller holds, all the same way.
struct PortableChunks
{
    explicit PortableChunks(const SearchText &text)
        : text_(text)
        , reach_(kChunk + std::max(text.lastOffset, kTripleLookAhead))
    {
    }
    ChunkMasks operator()(const unsigned char *bytes) const
    {
        return ClassifyBytes(bytes, reach_, text_);
    }

private:
    const SearchText &text_;
    std::size_t reach_;
};

// The SIMD classifiers compare the bytes at i, i + 1 and i + 2 (for the triples) and at
// i + lastOffset (for the search text's last byte) with what they look for, 16 or 32 at once,
// and turn each comparison into one bit a byte.
#ifdef KELU_HAS_SSE2
class Sse2Chunks
{
public:
    explicit Sse2Chunks(const SearchText &text)
        : firstBits_(Every(text.first.bits))
        , first_(Every(text.first.value))
        , lastBits_(Every(text.last.bits))
        , last_(Every(text.last.value))
        , lastOffset_(text.lastOffset)
    {
    }

    ChunkMasks operator()(const unsigned char *bytes) const
    {
        ChunkMasks m;
        Add16(bytes, 0, m);
        Add16(bytes, 16, m);
        Add16(bytes, 32, m);
        Add16(bytes, 48, m);
        m.tripleParity = PrefixParity(m.commaTriples | m.lineTriples);
        return m;
    }

private:
    static KELU_INLINE __m128i Every(unsigned char c)
    {
        return _mm_set1_epi8(static_cast<char>(c));
    }
    static KELU_INLINE __m128i Load(const unsigned char *at)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    }
    static KELU_INLINE __m128i Is(__m128i lanes, unsigned char c)
    {
        return _mm_cmpeq_epi8(lanes, Every(c));
    }
    static KELU_INLINE std::uint64_t Bits(__m128i lanes)
    {
        return static_cast<std::uint16_t>(_mm_movemask_epi8(lanes));
    }

    // Adds the masks of the 16 bytes at bytes + shift to m, at bit `shift` on.
    KELU_INLINE void Add16(const unsigned char *bytes, int shift, ChunkMasks &m) const
    {
        const unsigned char *at = bytes + shift;
        const __m128i v = Load(at), next = Load(at + 1), after = Load(at + 2);
        const __m128i w = Load(at + lastOffset_);
        const __m128i quote = Is(v, '"');
        const __m128i first = _mm_cmpeq_epi8(_mm_or_si128(v, firstBits_), first_);
        const __m128i last = _mm_cmpeq_epi8(_mm_or_si128(w, lastBits_), last_);
        m.quotes |= Bits(quote) << shift;
        m.commaTriples |= Bits(_mm_and_si128(quote, _mm_and_si128(Is(next, ','), Is(after, '"'))))
            << shift;
        m.lineTriples |= Bits(_mm_and_si128(quote, _mm_and_si128(Is(next, '\r'), Is(after, '\n'))))
            << shift;
        m.starts |= Bits(_mm_and_si128(first, last)) << shift;
    }

    __m128i firstBits_, first_, lastBits_, last_;
    std::size_t lastOffset_;
};
#endif

#ifdef KELU_HAS_AVX2
// The same as Sse2Chunks, 32 bytes at a time, with the prefix parity from one carry-less
// multiplication (by all ones, which sums every bit with all the bits below it). It is written
// out again rather than shared through a template: AVX2 vectors may only pass between
// functions compiled for AVX2, which a template's code is not.
class Avx2Chunks
{
public:
    KELU_AVX2 explicit Avx2Chunks(const SearchText &text)
        : firstBits_(Every(text.first.bits))
        , first_(Every(text.first.value))
        , lastBits_(Every(text.last.bits))
        , last_(Every(text.last.value))
        , lastOffset_(text.lastOffset)
    {
    }

    KELU_AVX2 ChunkMasks operator()(const unsigned char *bytes) const
    {
        ChunkMasks m;
        Add32(bytes, 0, m);
        Add32(bytes, 32, m);
        const __m128i triples
            = _mm_cvtsi64_si128(static_cast<long long>(m.commaTriples | m.lineTriples));
        m.tripleParity = static_cast<std::uint64_t>(
            _mm_cvtsi128_si64(_mm_clmulepi64_si128(triples, _mm_set1_epi8(-1), 0)));
        return m;
    }

private:
    static KELU_AVX2 KELU_INLINE __m256i Every(unsigned char c)
    {
        return _mm256_set1_epi8(static_cast<char>(c));
    }
    static KELU_AVX2 KELU_INLINE __m256i Load(const unsigned char *at)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
    }
    static KELU_AVX2 KELU_INLINE __m256i Is(__m256i lanes, unsigned char c)
    {
        return _mm256_cmpeq_epi8(lanes, Every(c));
    }
    static KELU_AVX2 KELU_INLINE std::uint64_t Bits(__m256i lanes)
    {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes));
    }

    KELU_AVX2 KELU_INLINE void Add32(const unsigned char *bytes, int shift, ChunkMasks &m) const
    {
        const unsigned char *at = bytes + shift;
        const __m256i v = Load(at), next = Load(at + 1), after = Load(at + 2);
        const __m256i w = Load(at + lastOffset_);
        const __m256i quote = Is(v, '"');
        const __m256i first = _mm256_cmpeq_epi8(_mm256_or_si256(v, firstBits_), first_);
        const __m256i last = _mm256_cmpeq_epi8(_mm256_or_si256(w, lastBits_), last_);
        m.quotes |= Bits(quote) << shift;
        m.commaTriples
            |= Bits(_mm256_and_si256(quote, _mm256_and_si256(Is(next, ','), Is(after, '"'))))
            << shift;
        m.lineTriples
            |= Bits(_mm256_and_si256(quote, _mm256_and_si256(Is(next, '\r'), Is(after, '\n'))))
            << shift;
        m.starts |= Bits(_mm256_and_si256(first, last)) << shift;
    }

    __m256i firstBits_, first_, lastBits_, last_;
    std::size_t lastOffset_;
};
#endif

// What a scan carries from one chunk to the next. It starts as if a line triple ended just
// before it, so that its first byte has to open a line.
struct RunState
{
    std::uint64_t commaTriples = 0; // of the chunk before
    std::uint64_t lineTriples = std::uint64_t {1} << 61;
    std::uint64_t insideLine = 0; // all ones when a comma triple is waiting for its line triple
};

// The bits k bytes on from the triples of this chunk (now) and of the one before (before).
KELU_INLINE std::uint64_t On(std::uint64_t now, std::uint64_t before, int k)
{
    return now << k | before >> (64 - k);
}

// The bytes of a chunk that break the pattern of usual lines: a quote that belongs to no triple
// and opens no line, a line that does not open with a quote, a triple whose quote also opens a
// text (`","` opening a line, `"` CR LF opening a meaning), and a triple that follows one of its
// own kind. lfs gets the line ends of the line triples.
KELU_INLINE std::uint64_t Errors(const ChunkMasks &m, RunState &state, std::uint64_t &lfs)
{
    const std::uint64_t meaningOpens = On(m.commaTriples, state.commaTriples, 2);
    lfs = On(m.lineTriples, state.lineTriples, 2);
    const std::uint64_t lineOpens = On(m.lineTriples, state.lineTriples, 3);
    // Set from a comma triple up to its line triple: each must stand outside or inside.
    const std::uint64_t insideLine = m.tripleParity ^ state.insideLine;

    state.commaTriples = m.commaTriples;
    state.lineTriples = m.lineTriples;
    state.insideLine = 0 - (insideLine >> 63);

    // No byte can be both triples, nor open both a meaning and a line, so a quote with two
    // parts to play cancels out here and stands as an error.
    return (m.quotes ^ m.commaTriples ^ meaningOpens ^ m.lineTriples ^ lineOpens)
        | ((m.commaTriples | m.lineTriples) & (insideLine ^ m.commaTriples));
}

// Bits below bit `index`; all of them from 64 on.
KELU_INLINE std::uint64_t Below(std::size_t index)
{
    return index >= 64 ? ~std::uint64_t {0} : (std::uint64_t {1} << index) - 1;
}

// True when the search text, case folded, stands at `at`; the caller holds the bytes.
bool TextAt(const SearchText &text, const unsigned char *at)
{
    for (std::size_t i = 0; i < text.folded.size(); ++i) {
        if (FoldCase(at[i]) != static_cast<unsigned char>(text.folded[i]))
            return false;
    }
    return true;
}

// The usual line from lineStart to the LF at lf, taken up to its end, as a match.
UsualScan Matched(std::string_view bytes, std::size_t lineStart, std::size_t lf)
{
    const char *line = bytes.data() + lineStart;
    const auto *phraseEnd = static_cast<const char *>(std::memchr(line + 1, '"', lf - lineStart));
    return {lf + 1, true, {line + 1, phraseEnd}, {phraseEnd + 3, bytes.data() + lf - 2}};
}

// UsualEntryScanner::Scan with the classifier Chunks.
template<typename Chunks>
UsualScan ScanWith(const SearchText &text, std::string_view bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    // Chunks that start before fastEnd have their look-ahead inside the bytes; the last few are
    // classified byte by byte.
    const std::size_t reach = kChunk + std::max(text.lastOffset, kTripleLookAhead);
    const std::size_t fastEnd = size >= reach ? size - reach + 1 : 0;
    const Chunks chunks(text);
    // The empty text is in every text that is not empty: it may start anywhere.
    const std::uint64_t anywhere = text.folded.empty() ? ~std::uint64_t {0} : 0;

    RunState state;
    // Every line before the one under way is usual: it starts after the last of the line ends
    // lastEnds of the chunk at lastEndsBase.
    std::size_t lastEndsBase = 0;
    std::uint64_t lastEnds = 0;
    const auto lineStart
        = [&] { return lastEnds ? lastEndsBase + 64 - std::countl_zero(lastEnds) : 0; };
    bool lineMatches = false; // the line under way holds the search text
    for (std::size_t base = 0; base < size; base += kChunk) {
        // Past the end of the bytes a chunk holds no quote, so the first error there, if any,
        // comes after every line that ends inside.
        const ChunkMasks m
            = base < fastEnd ? chunks(data + base) : ClassifyBytes(data + base, size - base, text);
        const RunState before = state;
        std::uint64_t lfs = 0;
        const std::uint64_t errors = Errors(m, state, lfs);
        const std::uint64_t usual = ~errors & (errors - 1); // the bytes before the first error
        const std::uint64_t lineEnds = lfs & usual;

        if (lineMatches) {
            if (lineEnds)
                return Matched(bytes, lineStart(), base + std::countr_zero(lineEnds));
        } else if (!text.neverInUsualText && ((m.starts | anywhere) & usual)) {
            // The texts are what is left of usual lines without their quotes, the comma of their
            // comma triples and their CR LF. A hit that starts in a text and holds no quote ends
            // inside that text.
            const std::uint64_t commas = On(m.commaTriples, before.commaTriples, 1);
            const std::uint64_t crs = On(m.lineTriples, before.lineTriples, 1);
            std::uint64_t starts = (m.starts | anywhere) & ~(m.quotes | commas | crs | lfs) & usual;
            for (; starts; starts &= starts - 1) {
                const int at = std::countr_zero(starts);
                if (!TextAt(text, data + base + at))
                    continue;
                if (lineEnds & Below(at)) {
                    lastEndsBase = base;
                    lastEnds = lineEnds & Below(at);
                }
                lineMatches = true;
                const std::uint64_t endsAfter = lineEnds & ~Below(at);
                if (endsAfter)
                    return Matched(bytes, lineStart(), base + std::countr_zero(endsAfter));
                break;
            }
        }
        if (!lineMatches && lineEnds) {
            lastEndsBase = base;
            lastEnds = lineEnds;
        }
        if (errors)
            return {lineStart(), false, {}, {}};
    }
    return {lineStart(), false, {}, {}};
}

UsualScan ScanPortable(const SearchText &text, std::string_view bytes)
{
    return ScanWith<PortableChunks>(text, bytes);
}

#ifdef KELU_HAS_SSE2
KELU_FLATTEN UsualScan ScanSse2(const SearchText &text, std::string_view bytes)
{
    return ScanWith<Sse2Chunks>(text, bytes);
}
#endif

#ifdef KELU_HAS_AVX2
KELU_AVX2 KELU_FLATTEN UsualScan ScanAvx2(const SearchText &text, std::string_view bytes)
{
    return ScanWith<Avx2Chunks>(text, bytes);
}

bool HasAvx2()
{
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")
        && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("pclmul");
}
#endif

// Both letter cases of a case-folded byte: the byte itself and the one other byte, if any,
// that folds to it.
SearchText::EitherCase BothCases(unsigned char folded)
{
    SearchText::EitherCase either {0, folded};
    for (int c = 0; c < 256; ++c) {
        if (FoldCase(static_cast<unsigned char>(c)) == folded) {
            either.bits |= static_cast<unsigned char>(c ^ folded);
            either.value |= static_cast<unsigned char>(c);
        }
    }
    return either;
}

} // namespace

UsualEntryScanner::UsualEntryScanner(std::string_view searchText, ScanPath path)
    : scan_(ScanPortable)
{
    for (const char c : searchText)
        text_.folded += static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    text_.neverInUsualText = text_.folded.find('"') != std::string::npos;
    if (!text_.folded.empty()) {
        text_.first = BothCases(static_cast<unsigned char>(text_.folded.front()));
        text_.last = BothCases(static_cast<unsigned char>(text_.folded.back()));
        text_.lastOffset = text_.folded.size() - 1;
    }
#ifdef KELU_HAS_SSE2
    if (path != ScanPath::Portable)
        scan_ = ScanSse2;
#endif
#ifdef KELU_HAS_AVX2
    if (path == ScanPath::Best && HasAvx2())
        scan_ = ScanAvx2;
#endif
    (void)path;
}

} // namespace kelu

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
// The program is built for any x86-64 processor. The AVX2 and AVX-512 scans are compiled for
// their own functions only, with everything they call inlined into them, and chosen at run time.
#define KELU_HAS_AVX2 1
#define KELU_AVX2 __attribute__((target("avx2,bmi,bmi2,pclmul")))
#define KELU_AVX512 __attribute__((target("avx512f,avx512bw,avx2,bmi,bmi2,pclmul,popcnt")))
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
//  1. Classify: bitmasks, one bit a byte, of the quotes, commas, CRs and LFs, and of where the
//     search text may start (its first and last byte fit, in either letter case).
//  2. Check: quotes take turns opening and closing a text. In a run of usual lines each closing
//     quote is followed by a separator, a comma or a line end (LF or CR LF), the two taking
//     turns, and each opening quote but the run's first comes right after one. Any other
//     opening quote, or a separator out of its turn, breaks the run; a byte after a line end
//     that is no opening quote ends it after that line. Lines before the break are usual and
//     read exactly as the reading rules read them, whatever their texts hold.
//  3. Search: the possible starts that lie in a text are tried, case folded; the first hit's
//     line is the match once the next line's start is found before a break.
// Quiet chunks, with no possible start and no break (nearly all of them), go through a loop of
// their own that only checks them and carries the state over. Every mask is worked out from the
// chunk and the bytes before it, never from bytes ahead. The plain C++, SSE2, AVX2 and AVX-512
// scans differ in step 1 and in how they check quiet chunks.

namespace kelu {

namespace {

using SearchText = UsualEntryScanner::SearchText;
using StartTrial = TextMatcher::StartTrial;

constexpr std::size_t kChunk = 64;

// What the quiet loop of the AVX-512 scan classifies instead (see QuietStructure).
struct QuietMasks
{
    std::uint64_t quotes = 0;
    std::uint64_t commaBefore = 0;
    std::uint64_t lfBefore = 0;
    std::uint64_t crTwoBefore = 0;
};

struct ChunkMasks
{
    std::uint64_t quotes = 0;
    std::uint64_t commas = 0;
    std::uint64_t crs = 0;
    std::uint64_t lfs = 0;
    std::uint64_t starts = 0; // the search text's first and last byte both fit from here
};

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

// The quotes, commas, CRs and LFs of the `size` bytes (at most 64) from bytes on, in plain C++.
void ClassifyStructure(const unsigned char *bytes, std::size_t size, ChunkMasks &m)
{
    // Without branches on the bytes, whose kinds follow no pattern a processor could predict.
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = bytes[i];
        m.quotes |= std::uint64_t {c == '"'} << i;
        m.commas |= std::uint64_t {c == ','} << i;
        m.crs |= std::uint64_t {c == '\r'} << i;
        m.lfs |= std::uint64_t {c == '\n'} << i;
    }
}

// The possible starts among the 64 bytes from bytes on, in plain C++, reading no byte at or
// beyond available.
void ClassifyStarts(
    const unsigned char *bytes, std::size_t available, const SearchText &text, ChunkMasks &m)
{
    for (std::size_t i = 0; i < kChunk && i + text.lastOffset < available; ++i) {
        const bool fits
            = Either(text.first, bytes[i]) && Either(text.last, bytes[i + text.lastOffset]);
        m.starts |= std::uint64_t {fits} << i;
    }
}

// Eight bytes from bytes on, the first in the lowest bits, whatever the processor's byte order.
std::uint64_t Word(const unsigned char *bytes)
{
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
        word = word << 8 | bytes[i];
    return word;
}

// One bit a byte of word, in order, set where the byte is c: eight bytes at once in plain C++.
std::uint64_t BytesEqual(std::uint64_t word, unsigned char c)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
    const std::uint64_t x = word ^ (kOnes * c);
    // The high bit of each byte of x that is zero, without carries from one byte to the next;
    // then those eight bits gathered into the low byte by one multiplication.
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    return ((zero >> 7) * 0x0102040810204080) >> 56;
}

// Each ...Chunks classifies whole chunks: Structure reads the 64 bytes from its argument,
// Starts those up to 64 plus the search text's last offset.
struct PortableChunks
{
    explicit PortableChunks(const SearchText &text)
        : text_(text)
    {
    }
    void Structure(const unsigned char *bytes, ChunkMasks &m) const
    {
        for (int shift = 0; shift < 64; shift += 8) {
            const std::uint64_t word = Word(bytes + shift);
            m.quotes |= BytesEqual(word, '"') << shift;
            m.commas |= BytesEqual(word, ',') << shift;
            m.crs |= BytesEqual(word, '\r') << shift;
            m.lfs |= BytesEqual(word, '\n') << shift;
        }
    }
    void Starts(const unsigned char *bytes, ChunkMasks &m) const
    {
        constexpr std::uint64_t kOnes = 0x0101010101010101;
        for (int shift = 0; shift < 64; shift += 8) {
            const std::uint64_t first = Word(bytes + shift) | kOnes * text_.first.bits;
            const std::uint64_t last
                = Word(bytes + shift + text_.lastOffset) | kOnes * text_.last.bits;
            m.starts |= (BytesEqual(first, text_.first.value) & BytesEqual(last, text_.last.value))
                << shift;
        }
    }
    static std::uint64_t Parity(std::uint64_t bits) { return PrefixParity(bits); }
    static constexpr bool kFastBitDeposit = false;

private:
    const SearchText &text_;
};

// The SIMD classifiers compare 16, 32 or 64 bytes at once with what they look for, and the
// byte at i + lastOffset with the search text's last byte.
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

    void Structure(const unsigned char *bytes, ChunkMasks &m) const
    {
        for (int shift = 0; shift < 64; shift += 16) {
            const __m128i v = Load(bytes + shift);
            m.quotes |= Bits(Is(v, '"')) << shift;
            m.commas |= Bits(Is(v, ',')) << shift;
            m.crs |= Bits(Is(v, '\r')) << shift;
            m.lfs |= Bits(Is(v, '\n')) << shift;
        }
    }

    void Starts(const unsigned char *bytes, ChunkMasks &m) const
    {
        for (int shift = 0; shift < 64; shift += 16) {
            const __m128i v = Load(bytes + shift), w = Load(bytes + shift + lastOffset_);
            const __m128i first = _mm_cmpeq_epi8(_mm_or_si128(v, firstBits_), first_);
            const __m128i last = _mm_cmpeq_epi8(_mm_or_si128(w, lastBits_), last_);
            m.starts |= Bits(_mm_and_si128(first, last)) << shift;
        }
    }

    static std::uint64_t Parity(std::uint64_t bits) { return PrefixParity(bits); }
    static constexpr bool kFastBitDeposit = false;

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

    __m128i firstBits_, first_, lastBits_, last_;
    std::size_t lastOffset_;
};
#endif

#ifdef KELU_HAS_AVX2
// The prefix parity from one carry-less multiplication by all ones, which sums every bit with
// all the bits below it.
KELU_AVX2 KELU_INLINE std::uint64_t CarrylessParity(std::uint64_t bits)
{
    const __m128i x = _mm_cvtsi64_si128(static_cast<long long>(bits));
    return static_cast<std::uint64_t>(
        _mm_cvtsi128_si64(_mm_clmulepi64_si128(x, _mm_set1_epi8(-1), 0)));
}

// The same as Sse2Chunks, 32 bytes at a time. It is written out again rather than shared
// through a template: AVX2 vectors may only pass between functions compiled for AVX2, which a
// template's code is not.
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

    KELU_AVX2 void Structure(const unsigned char *bytes, ChunkMasks &m) const
    {
        const __m256i low = Load(bytes), high = Load(bytes + 32);
        m.quotes = Bits(Is(low, '"')) | Bits(Is(high, '"')) << 32;
        m.commas = Bits(Is(low, ',')) | Bits(Is(high, ',')) << 32;
        m.crs = Bits(Is(low, '\r')) | Bits(Is(high, '\r')) << 32;
        m.lfs = Bits(Is(low, '\n')) | Bits(Is(high, '\n')) << 32;
    }

    KELU_AVX2 void Starts(const unsigned char *bytes, ChunkMasks &m) const
    {
        m.starts = StartBits(bytes) | StartBits(bytes + 32) << 32;
    }

    static KELU_AVX2 std::uint64_t Parity(std::uint64_t bits) { return CarrylessParity(bits); }
    // Some processors with AVX2 deposit and extract bits slowly (in microcode).
    static constexpr bool kFastBitDeposit = false;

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
    KELU_AVX2 KELU_INLINE std::uint64_t StartBits(const unsigned char *at) const
    {
        const __m256i v = Load(at), w = Load(at + lastOffset_);
        const __m256i first = _mm256_cmpeq_epi8(_mm256_or_si256(v, firstBits_), first_);
        const __m256i last = _mm256_cmpeq_epi8(_mm256_or_si256(w, lastBits_), last_);
        return Bits(_mm256_and_si256(first, last));
    }

    __m256i firstBits_, first_, lastBits_, last_;
    std::size_t lastOffset_;
};

// The same with AVX-512 (BW), whose comparisons give their 64 bits straight away.
class Avx512Chunks
{
public:
    KELU_AVX512 explicit Avx512Chunks(const SearchText &text)
        : firstBits_(Every(text.first.bits))
        , first_(Every(text.first.value))
        , lastBits_(Every(text.last.bits))
        , last_(Every(text.last.value))
        , lastOffset_(text.lastOffset)
    {
    }

    KELU_AVX512 void Structure(const unsigned char *bytes, ChunkMasks &m) const
    {
        const __m512i v = Load(bytes);
        m.quotes = _mm512_cmpeq_epi8_mask(v, Every('"'));
        m.commas = _mm512_cmpeq_epi8_mask(v, Every(','));
        m.crs = _mm512_cmpeq_epi8_mask(v, Every('\r'));
        m.lfs = _mm512_cmpeq_epi8_mask(v, Every('\n'));
    }

    // The quotes, and the commas, LFs and CRs one, one and two bytes before each byte: the
    // bytes before the chunk are read too, so none of them has to be carried over.
    KELU_AVX512 void QuietStructure(const unsigned char *bytes, QuietMasks &q) const
    {
        const __m512i v = Load(bytes), one = Load(bytes - 1), two = Load(bytes - 2);
        q.quotes = _mm512_cmpeq_epi8_mask(v, Every('"'));
        q.commaBefore = _mm512_cmpeq_epi8_mask(one, Every(','));
        q.lfBefore = _mm512_cmpeq_epi8_mask(one, Every('\n'));
        q.crTwoBefore = _mm512_cmpeq_epi8_mask(two, Every('\r'));
    }

    KELU_AVX512 std::uint64_t StartBits(const unsigned char *bytes) const
    {
        ChunkMasks m;
        Starts(bytes, m);
        return m.starts;
    }

    KELU_AVX512 void Starts(const unsigned char *bytes, ChunkMasks &m) const
    {
        const __m512i v = Load(bytes), w = Load(bytes + lastOffset_);
        const __mmask64 first = _mm512_cmpeq_epi8_mask(_mm512_or_si512(v, firstBits_), first_);
        m.starts = _mm512_mask_cmpeq_epi8_mask(first, _mm512_or_si512(w, lastBits_), last_);
    }

    static KELU_AVX512 std::uint64_t Parity(std::uint64_t bits) { return CarrylessParity(bits); }
    // Every processor with AVX-512 deposits and extracts bits in one quick step.
    static constexpr bool kFastBitDeposit = true;
    static KELU_AVX512 std::uint64_t Deposit(std::uint64_t bits, std::uint64_t mask)
    {
        return _pdep_u64(bits, mask);
    }
    static KELU_AVX512 std::uint64_t Extract(std::uint64_t bits, std::uint64_t mask)
    {
        return _pext_u64(bits, mask);
    }
    static KELU_AVX512 std::uint64_t LowBits(std::uint64_t bits, unsigned count)
    {
        return _bzhi_u64(bits, count);
    }
    static KELU_AVX512 unsigned Count(std::uint64_t bits)
    {
        return static_cast<unsigned>(_mm_popcnt_u64(bits));
    }

private:
    static KELU_AVX512 KELU_INLINE __m512i Every(unsigned char c)
    {
        return _mm512_set1_epi8(static_cast<char>(c));
    }
    static KELU_AVX512 KELU_INLINE __m512i Load(const unsigned char *at)
    {
        return _mm512_loadu_si512(at);
    }

    __m512i firstBits_, first_, lastBits_, last_;
    std::size_t lastOffset_;
};
#endif

// What a scan carries from one chunk to the next: the separators and closing quotes of the
// chunk before, whether it ended inside a text, and whether inside a line (from a meaning's
// opening quote to the line end). It starts as if a usual line had ended just before the first
// byte, so that this byte has to open a line.
struct RunState
{
    std::uint64_t closingQuotes = 0;
    std::uint64_t commas = 0; // right after a closing quote
    std::uint64_t crs = 0; // right after a closing quote
    std::uint64_t lineEnds = std::uint64_t {1} << 63; // the LF that ends a line after its quote
    std::uint64_t insideText = 0; // all ones or none
    std::uint64_t insideLine = ~std::uint64_t {0}; // undone by the line end before the first byte
};

// The bits k bytes back from this chunk's bits (now), with the chunk before (before).
KELU_INLINE std::uint64_t Back(std::uint64_t now, std::uint64_t before, int k)
{
    return now << k | before >> (64 - k);
}

struct ChunkCheck
{
    std::uint64_t errors = 0; // where the pattern of usual lines breaks
    std::uint64_t outOfTurn = 0; // the errors that are separators out of their turn
    std::uint64_t afterLineEnd = 0; // the bytes right after a line end
    std::uint64_t inText = 0; // the bytes inside a text, between its quotes

    // The bytes before the first error; all of them when there is none.
    std::uint64_t Usual() const { return (errors & (0 - errors)) - 1; }
    // Where a line starts after a usual line: before the first error, or at it when that error
    // is only that no opening quote follows the line end.
    std::uint64_t LineOpens() const
    {
        const std::uint64_t firstError = errors & (0 - errors);
        return afterLineEnd & ((firstError - 1) | (firstError & ~outOfTurn));
    }
};

// Step 2 for one chunk, with the prefix parity of the Chunks that classified it. What one chunk
// hands the next goes through a couple of plain operations only (the parities are taken of
// masks that do not hold the state), so that chunks overlap in the processor.
template<typename Chunks>
KELU_INLINE ChunkCheck Check(const ChunkMasks &m, RunState &state)
{
    const std::uint64_t quotes = m.quotes;
    // Inclusive: set on an opening quote and the text after it, clear on its closing quote.
    const std::uint64_t inside = Chunks::Parity(quotes) ^ state.insideText;
    const std::uint64_t closing = quotes & ~inside;
    // The separators right after a closing quote: a comma, or a line end, LF or CR LF.
    const std::uint64_t afterClosing = Back(closing, state.closingQuotes, 1);
    const std::uint64_t commas = m.commas & afterClosing;
    const std::uint64_t crs = m.crs & afterClosing;
    const std::uint64_t lineEnds = m.lfs & (afterClosing | Back(crs, state.crs, 1));
    // A comma must be followed by the quote that opens the meaning; a line end ends the line
    // whatever follows, an opening quote or something that the plain reader is to read.
    const std::uint64_t afterComma = quotes & Back(commas, state.commas, 1);
    const std::uint64_t afterLineEnd = Back(lineEnds, state.lineEnds, 1);
    const std::uint64_t afterSeparator = afterComma | afterLineEnd;
    // Inclusive: set from a meaning's opening quote up to the next line's start.
    const std::uint64_t insideLine = Chunks::Parity(afterSeparator) ^ state.insideLine;

    state.closingQuotes = closing;
    state.commas = commas;
    state.crs = crs;
    state.lineEnds = lineEnds;
    state.insideText = 0 - (inside >> 63);
    state.insideLine = 0 - (insideLine >> 63);

    // Every opening quote but the first has to follow a separator, and every separator has to
    // come in its turn: a comma inside a line, on the way in, a line end on the way out. A line
    // start that is no opening quote breaks the pattern only after it.
    ChunkCheck check;
    check.outOfTurn = afterSeparator & (insideLine ^ afterComma);
    check.errors = ((quotes ^ closing) ^ afterSeparator) | check.outOfTurn;
    check.afterLineEnd = afterLineEnd;
    check.inText = inside & ~quotes;
    return check;
}

// Bits below bit `index`; all of them from 64 on.
KELU_INLINE std::uint64_t Below(std::size_t index)
{
    return index >= 64 ? ~std::uint64_t {0} : (std::uint64_t {1} << index) - 1;
}

// The usual line from the opening quote at lineStart to the next line's at nextLine, taken up
// to its end, as a match.
UsualScan Matched(std::string_view bytes, std::size_t lineStart, std::size_t nextLine)
{
    const char *line = bytes.data() + lineStart;
    const auto *phraseEnd
        = static_cast<const char *>(std::memchr(line + 1, '"', nextLine - lineStart - 1));
    // The line ends in `"` LF or in `"` CR LF; the byte before the LF tells which.
    const std::size_t meaningEnd = bytes[nextLine - 2] == '"' ? nextLine - 2 : nextLine - 3;
    return {nextLine, true, {line + 1, phraseEnd}, {phraseEnd + 3, bytes.data() + meaningEnd}};
}

// The end of the text that holds `at`: its closing quote, or the end of the bytes.
const unsigned char *TextEnd(const unsigned char *at, const unsigned char *end)
{
    const void *quote = std::memchr(at, '"', static_cast<std::size_t>(end - at));
    return quote ? static_cast<const unsigned char *>(quote) : end;
}

// Classifies the chunk at base, whole or (at the end of the bytes) in part, possible starts
// only while searching.
template<typename Chunks>
KELU_INLINE ChunkMasks Classify(const Chunks &chunks, const SearchText &text,
    std::string_view bytes, std::size_t base, bool searching)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    ChunkMasks m;
    if (base + kChunk <= size)
        chunks.Structure(data + base, m);
    else
        ClassifyStructure(data + base, size - base, m);
    if (searching && base + text.lastOffset < size) {
        if (base + kChunk + text.lastOffset <= size)
            chunks.Starts(data + base, m);
        else
            ClassifyStarts(data + base, size - base, text, m);
    }
    return m;
}

// True when the chunk holds neither a possible start in a text nor a break in the pattern of
// usual lines: then state moves past it and opens gets its line starts. Otherwise state stays
// as it was, for Check.
template<typename Chunks>
KELU_INLINE bool QuietChunk(const ChunkMasks &m, RunState &state, std::uint64_t &opens)
{
    RunState next = state;
    const ChunkCheck check = Check<Chunks>(m, next);
    if (check.errors | (m.starts & check.inText))
        return false;
    state = next;
    opens = check.afterLineEnd;
    return true;
}

// QuietChunk where bits can be deposited and extracted quickly, from QuietMasks and starts
// (any start at all, in a text or not, makes the chunk no quiet one). It asks the same as Check
// in fewer steps: the quotes in turn open and close a text, and the separators in turn are a
// comma and a line end, so it deposits and compares those turns instead of taking prefix
// parities. It carries over only the closing quotes and where the chunk ends (inside a text,
// inside a line), and leaves the other masks of state to SettleState.
template<typename Chunks>
KELU_INLINE bool QuietShiftedChunk(
    const QuietMasks &m, std::uint64_t starts, RunState &state, std::uint64_t &opens)
{
    constexpr std::uint64_t kOddBits = 0xAAAAAAAAAAAAAAAA;
    if (starts)
        return false;
    const std::uint64_t quotes = m.quotes;
    // The second, fourth... quote closes a text, or the first, third... when the chunk starts
    // inside one.
    const std::uint64_t closing = Chunks::Deposit(kOddBits ^ state.insideText, quotes);
    const std::uint64_t closing2 = Back(closing, state.closingQuotes, 2);
    const std::uint64_t afterComma = quotes & m.commaBefore & closing2;
    const std::uint64_t afterLineEnd
        = m.lfBefore & (closing2 | (m.crTwoBefore & Back(closing, state.closingQuotes, 3)));
    const std::uint64_t afterSeparator = afterComma | afterLineEnd;
    if ((quotes ^ closing) != afterSeparator)
        return false;
    // One bit a separator, in order, set for a comma: they alternate, a comma first unless
    // the chunk starts inside a line.
    const unsigned separators = Chunks::Count(afterSeparator);
    if (Chunks::Extract(afterComma, afterSeparator)
        != Chunks::LowBits(~kOddBits ^ state.insideLine, separators))
        return false;
    state.closingQuotes = closing;
    state.insideText ^= 0 - static_cast<std::uint64_t>(Chunks::Count(quotes) & 1);
    state.insideLine ^= 0 - static_cast<std::uint64_t>(separators & 1);
    opens = afterLineEnd;
    return true;
}

// After QuietShiftedChunk took chunks up to `end`: the separators right after a closing quote
// at the end of the last one, which Check carries over, from its last two bytes.
KELU_INLINE void SettleState(const unsigned char *end, RunState &state)
{
    const std::uint64_t closing62 = state.closingQuotes >> 62 & 1;
    const std::uint64_t closing61 = state.closingQuotes >> 61 & 1;
    state.commas = (closing62 & std::uint64_t {end[-1] == ','}) << 63;
    state.crs = (closing62 & std::uint64_t {end[-1] == '\r'}) << 63;
    state.lineEnds = ((closing62 | (closing61 & std::uint64_t {end[-2] == '\r'}))
                         & std::uint64_t {end[-1] == '\n'})
        << 63;
}

// The hot loop of a scan: takes the quiet chunks from base on (see QuietChunk), keeping state
// and lineStart, the last line start, up to date. Stops at the first chunk that is not quiet
// (true, with its masks in m and state as it was before that chunk), or at quietEnd, before
// which every chunk can be classified whole (false). It calls nothing and branches on nothing
// but its end, so that the classifier keeps its constants in registers; Searching says whether
// possible starts are classified at all.
template<bool Searching, typename Chunks>
KELU_INLINE bool SkipQuietChunks(const Chunks &chunks, const unsigned char *data,
    const std::size_t quietEnd, std::size_t &base, RunState &state, std::size_t &lineStart,
    ChunkMasks &m)
{
    std::size_t opensBase = 0; // the chunk of the last line starts seen here, and those starts
    std::uint64_t opens = 0;
    bool stopped = false;
    RunState local = state; // kept in registers
    std::size_t at = base;
    if constexpr (Chunks::kFastBitDeposit) {
        if (at == 0)
            return false; // the first chunk has no bytes before it to read
        for (; at < quietEnd; at += kChunk) {
            QuietMasks q;
            chunks.QuietStructure(data + at, q);
            const std::uint64_t starts = Searching ? chunks.StartBits(data + at) : 0;
            std::uint64_t chunkOpens = 0;
            if (!QuietShiftedChunk<Chunks>(q, starts, local, chunkOpens)) {
                stopped = true;
                break;
            }
            opensBase = chunkOpens ? at : opensBase;
            opens = chunkOpens ? chunkOpens : opens;
        }
        if (at != base)
            SettleState(data + at, local);
        if (stopped) {
            m = ChunkMasks {};
            chunks.Structure(data + at, m);
            if constexpr (Searching)
                chunks.Starts(data + at, m);
        }
    } else {
        for (; at < quietEnd; at += kChunk) {
            m = ChunkMasks {};
            chunks.Structure(data + at, m);
            if constexpr (Searching)
                chunks.Starts(data + at, m);
            std::uint64_t chunkOpens = 0;
            if (!QuietChunk<Chunks>(m, local, chunkOpens)) {
                stopped = true;
                break;
            }
            opensBase = chunkOpens ? at : opensBase;
            opens = chunkOpens ? chunkOpens : opens;
        }
    }
    state = local;
    base = at;
    if (opens)
        lineStart = opensBase + 63 - std::countl_zero(opens);
    return stopped;
}

// UsualEntryScanner::Scan with the classifier Chunks.
template<typename Chunks>
UsualScan ScanWith(const SearchText &text, std::string_view bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    const Chunks chunks(text);
    const TextMatcher &matcher = text.matcher;
    // The empty text is in every text that is not empty: it may start anywhere.
    const std::uint64_t anywhere = matcher.Folded().empty() ? ~std::uint64_t {0} : 0;
    const bool searching = !text.neverInUsualText;
    // Chunks before it are classified whole, with the look-ahead of the search text's last byte.
    const std::size_t reach = kChunk + text.lastOffset;
    const std::size_t quietEnd = size >= reach ? size - reach + 1 : 0;

    RunState state;
    // The opening quote of the line under way; every line before it is usual.
    std::size_t lineStart = 0;
    bool lineMatches = false; // the line under way holds the search text
    std::size_t triedUpTo = 0; // no start before it can begin a hit
    // The last chunk holds the end of the bytes, which ends a line just as any byte after its
    // line end would; when the bytes fill their last chunk, that end has a chunk of its own.
    for (std::size_t base = 0; base <= size; base += kChunk) {
        ChunkMasks m;
        // With the empty text, every chunk that holds a text holds a possible start.
        const bool stopped = !lineMatches && !anywhere
            && (searching
                    ? SkipQuietChunks<true>(chunks, data, quietEnd, base, state, lineStart, m)
                    : SkipQuietChunks<false>(chunks, data, quietEnd, base, state, lineStart, m));
        if (!stopped) {
            if (base > size)
                break;
            m = Classify(chunks, text, bytes, base, searching);
        }
        const ChunkCheck check = Check<Chunks>(m, state);
        const std::uint64_t usual = check.Usual();
        const std::uint64_t opens = check.LineOpens();

        if (lineMatches) {
            if (opens)
                return Matched(bytes, lineStart, base + std::countr_zero(opens));
        } else if (searching) {
            std::uint64_t starts
                = (m.starts | anywhere) & check.inText & usual & Below(size - base);
            if (triedUpTo > base)
                starts &= ~Below(triedUpTo - base);
            while (starts) {
                const int at = std::countr_zero(starts);
                starts &= starts - 1;
                const unsigned char *start = data + base + at;
                const StartTrial trial = matcher.TryStart(start);
                if (trial == StartTrial::Mismatch)
                    continue;
                if (trial == StartTrial::Long) {
                    // A hit that starts in a text and holds no quote ends inside that text:
                    // the rest of the text is searched once, and no start in it tried again.
                    const unsigned char *end = TextEnd(start, data + size);
                    if (matcher.Find(start, end) == end) {
                        triedUpTo = static_cast<std::size_t>(end - data);
                        starts &= ~Below(triedUpTo - base);
                        continue;
                    }
                }
                if (opens & Below(at))
                    lineStart = base + 63 - std::countl_zero(opens & Below(at));
                lineMatches = true;
                const std::uint64_t opensAfter = opens & ~Below(at);
                if (opensAfter)
                    return Matched(bytes, lineStart, base + std::countr_zero(opensAfter));
                break;
            }
        }
        if (!lineMatches && opens)
            lineStart = base + 63 - std::countl_zero(opens);
        if (~usual)
            return {lineStart, false, {}, {}};
    }
    return {lineStart, false, {}, {}};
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

KELU_AVX512 KELU_FLATTEN UsualScan ScanAvx512(const SearchText &text, std::string_view bytes)
{
    return ScanWith<Avx512Chunks>(text, bytes);
}

bool HasAvx2()
{
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")
        && __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("pclmul");
}

bool HasAvx512()
{
    return HasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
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
    : text_(searchText)
    , scan_(ScanPortable)
{
    const std::string &folded = text_.matcher.Folded();
    text_.neverInUsualText = folded.find('"') != std::string::npos;
    if (!folded.empty()) {
        text_.first = BothCases(static_cast<unsigned char>(folded.front()));
        text_.last = BothCases(static_cast<unsigned char>(folded.back()));
        text_.lastOffset = folded.size() - 1;
    }
#ifdef KELU_HAS_SSE2
    if (path != ScanPath::Portable)
        scan_ = ScanSse2;
#endif
#ifdef KELU_HAS_AVX2
    if ((path == ScanPath::Best || path == ScanPath::Avx2) && HasAvx2())
        scan_ = ScanAvx2;
    if (path == ScanPath::Best && HasAvx512())
        scan_ = ScanAvx512;
#endif
    (void)path;
}

} // namespace kelu

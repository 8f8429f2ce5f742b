// Writes a vocabulary file of about the given size for the benchmarks: usual entries, the phrase
// a few made-up Kelu words, the meaning a few English ones. The same seed and options give the
// same file. Two words stand out: the rare word in exactly five entries and the common word, in
// varying letter case, in about one entry in a hundred. No other text holds a q, x or z, so
// neither can turn up by chance, and every entry is one line, so grep -c counts the same entries.
//
//   kelu_bench_generate BYTES FILE [SEED] [OPTION...]
//
//   --lf           end the lines in LF alone instead of CR LF
//   --short        shorter entries: a word or two for the phrase, one to four for the meaning
//   --without ABC  no text holds the letters A, B, C (either case): each is written as an o,
//                  so that a search text made of them finds nothing, whatever it tries
//   --runs         entries whose phrase and meaning are long runs of the letter a (from a few
//                  to a few ten thousand), the odd one ending in a b: no rare and common word
#include "vocabulary_file.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kRareWord = "xenqua";
constexpr std::string_view kCommonWord = "zibbet";
constexpr int kRareEntries = 5;

constexpr std::string_view kSyllables[] = {"ya", "cha", "ee", "goo", "nub", "hii", "vo", "tok",
    "la", "nen", "ga", "ki", "chu", "fic", "ji", "mee", "ree", "da", "ba", "yub", "treek", "kvar",
    "den", "oo", "nga", "lun", "ta", "wo", "pe", "so"};

constexpr std::string_view kWords[] = {"the", "of", "and", "to", "in", "is", "you", "that", "it",
    "he", "for", "on", "are", "as", "with", "his", "they", "at", "be", "this", "have", "from", "or",
    "one", "had", "by", "but", "not", "what", "all", "were", "when", "we", "there", "can", "an",
    "your", "which", "their", "said", "if", "do", "will", "each", "about", "how", "up", "out",
    "them", "then", "she", "many", "some", "so", "these", "would", "other", "into", "has", "more",
    "her", "two", "like", "him", "see", "time", "could", "no", "make", "than", "first", "been",
    "its", "who", "now", "people", "my", "made", "over", "did", "down", "only", "way", "find",
    "use", "may", "water", "long", "little", "very", "after", "called", "just", "where", "most",
    "know", "get", "through", "back", "much", "before", "go", "good", "new", "write", "our", "used",
    "me", "man", "too", "any", "day", "same", "right", "look", "think", "also", "around", "another",
    "came", "come", "work", "three", "word", "must", "because", "does", "part", "even", "place",
    "well", "friend", "village", "forest", "tree", "hunt", "fire", "greetings", "stop", "lost",
    "hey", "okay", "yes", "thank", "visit", "love", "want"};

class Generator
{
public:
    explicit Generator(unsigned seed, bool shortEntries)
        : random_(seed)
        , short_(shortEntries)
    {
    }

    int Between(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    template<typename T, std::size_t N>
    std::string_view Pick(const T (&items)[N])
    {
        return items[Between(0, static_cast<int>(N) - 1)];
    }

    std::string Phrase()
    {
        std::string phrase;
        for (int word = short_ ? Between(1, 2) : Between(1, 4); word > 0; --word) {
            if (!phrase.empty())
                phrase += ' ';
            for (int syllable = Between(1, short_ ? 2 : 3); syllable > 0; --syllable)
                phrase += Pick(kSyllables);
        }
        phrase[0] = static_cast<char>(phrase[0] - 'a' + 'A');
        phrase += Between(0, 3) == 0 ? "!" : ".";
        return phrase;
    }

    std::string Meaning()
    {
        std::string meaning;
        for (int word = short_ ? Between(1, 4) : Between(3, 9); word > 0; --word) {
            if (!meaning.empty())
                meaning += Between(0, 7) == 0 ? ", " : " ";
            meaning += Pick(kWords);
        }
        if (Between(0, 2) == 0)
            meaning += " [Ewok]";
        return meaning;
    }

    // A run of the letter a, now and then ending in a b.
    std::string Run()
    {
        std::string run(static_cast<std::size_t>(Between(5, 40000)), 'a');
        if (Between(0, 9) == 0)
            run += 'b';
        return run;
    }

    // The word with each letter in either case, so a case-blind search has to fold.
    std::string AnyCase(std::string_view word)
    {
        std::string text(word);
        for (char &c : text) {
            if (Between(0, 3) == 0)
                c = static_cast<char>(c - 'a' + 'A');
        }
        return text;
    }

    // Puts word into the text, between two of its words.
    std::string Insert(std::string text, std::string_view word)
    {
        const std::size_t at = text.find(' ', Between(0, static_cast<int>(text.size())));
        if (at == std::string::npos)
            return text + ' ' + std::string(word);
        return text.substr(0, at + 1) + std::string(word) + text.substr(at);
    }

private:
    std::mt19937 random_;
    bool short_;
};

// Writes each of the letters in `without` (small) as an o.
void Remove(std::string &text, std::string_view without)
{
    for (char &c : text) {
        const char small = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (without.find(small) != std::string_view::npos)
            c = 'o';
    }
}

} // namespace

int main(int argc, char **argv)
{
    const char *usage = "usage: %s BYTES FILE [SEED] [--lf] [--short] [--without ABC] [--runs]\n";
    if (argc < 3) {
        std::fprintf(stderr, usage, argv[0]);
        return 2;
    }
    const unsigned long long size = std::strtoull(argv[1], nullptr, 10);
    unsigned seed = 1;
    bool lf = false, shortEntries = false, runs = false;
    std::string without;
    for (int i = 3; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--lf")
            lf = true;
        else if (arg == "--short")
            shortEntries = true;
        else if (arg == "--runs")
            runs = true;
        else if (arg == "--without" && i + 1 < argc)
            without = argv[++i];
        else if (i == 3 && !arg.empty() && arg[0] != '-')
            seed = static_cast<unsigned>(std::strtoul(argv[i], nullptr, 10));
        else {
            std::fprintf(stderr, usage, argv[0]);
            return 2;
        }
    }
    Generator generator(seed, shortEntries);
    std::FILE *file = std::fopen(argv[2], "wb");
    if (!file) {
        std::perror(argv[2]);
        return 1;
    }

    unsigned long long written = 0;
    long long entries = 0;
    long long common = 0;
    int rare = 0;
    while (written < size) {
        std::string phrase = runs ? generator.Run() : generator.Phrase();
        std::string meaning = runs ? generator.Run() : generator.Meaning();
        // The rare word goes into the first entry past each sixth of the size.
        if (!runs && rare < kRareEntries && written >= size / (kRareEntries + 1) * (rare + 1)) {
            meaning = generator.Insert(meaning, generator.AnyCase(kRareWord));
            ++rare;
        }
        if (!runs && generator.Between(0, 99) == 0) {
            if (generator.Between(0, 3) == 0)
                phrase = generator.Insert(phrase, generator.AnyCase(kCommonWord));
            else
                meaning = generator.Insert(meaning, generator.AnyCase(kCommonWord));
            ++common;
        }
        Remove(phrase, without);
        Remove(meaning, without);
        std::string line = kelu::EntryLine(phrase, meaning);
        if (lf)
            line.erase(line.size() - 2, 1); // the CR
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) {
            std::perror(argv[2]);
            return 1;
        }
        written += line.size();
        ++entries;
    }
    if (std::fclose(file) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    std::fprintf(stderr, "%s: %llu bytes, %lld entries; \"%s\" in %d, \"%s\" in %lld\n", argv[2],
        written, entries, kRareWord.data(), rare, kCommonWord.data(), common);
    return 0;
}

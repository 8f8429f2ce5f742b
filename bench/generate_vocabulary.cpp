// Writes a vocabulary file of about the given size for the benchmarks: usual entries, the phrase
// a few made-up Kelu words, the meaning a few English ones. The same seed gives the same file.
// Two words stand out: the rare word in exactly five entries and the common word, in varying
// letter case, in about one entry in a hundred. No other text holds a q, x or z, so neither can
// turn up by chance, and every entry is one line, so grep -c counts the same entries.
//
//   kelu_bench_generate BYTES FILE [SEED]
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
    explicit Generator(unsigned seed)
        : random_(seed)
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
        for (int word = Between(1, 4); word > 0; --word) {
            if (!phrase.empty())
                phrase += ' ';
            for (int syllable = Between(1, 3); syllable > 0; --syllable)
                phrase += Pick(kSyllables);
        }
        phrase[0] = static_cast<char>(phrase[0] - 'a' + 'A');
        phrase += Between(0, 3) == 0 ? "!" : ".";
        return phrase;
    }

    std::string Meaning()
    {
        std::string meaning;
        for (int word = Between(3, 9); word > 0; --word) {
            if (!meaning.empty())
                meaning += Between(0, 7) == 0 ? ", " : " ";
            meaning += Pick(kWords);
        }
        if (Between(0, 2) == 0)
            meaning += " [Ewok]";
        return meaning;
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
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s BYTES FILE [SEED]\n", argv[0]);
        return 2;
    }
    const unsigned long long size = std::strtoull(argv[1], nullptr, 10);
    Generator generator(argc == 4 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1);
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
        std::string phrase = generator.Phrase();
        std::string meaning = generator.Meaning();
        // The rare word goes into the first entry past each sixth of the size.
        if (rare < kRareEntries && written >= size / (kRareEntries + 1) * (rare + 1)) {
            meaning = generator.Insert(meaning, generator.AnyCase(kRareWord));
            ++rare;
        }
        if (generator.Between(0, 99) == 0) {
            if (generator.Between(0, 3) == 0)
                phrase = generator.Insert(phrase, generator.AnyCase(kCommonWord));
            else
                meaning = generator.Insert(meaning, generator.AnyCase(kCommonWord));
            ++common;
        }
        const std::string line = kelu::EntryLine(phrase, meaning);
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

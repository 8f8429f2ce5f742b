#include "vocabulary_reader.h"

#include "system_reason.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kelu {

namespace {

bool IsBlank(int c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEnd(int c)
{
    return c == '\r' || c == '\n';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Advances i past a run of digits and gives how many there were.
std::size_t SkipDigits(std::string_view text, std::size_t &i)
{
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i - start;
}

} // namespace

bool IsDecimalNumber(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = SkipDigits(text, i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += SkipDigits(text, i);
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (SkipDigits(text, i) == 0)
            return false;
    }
    return i == text.size();
}

VocabularyReader::VocabularyReader() = default;

VocabularyReader::~VocabularyReader()
{
    CloseReader(*this);
}

// Makes at least one unread byte available; false at the end of the file or after a failed
// read (error_ tells which).
bool VocabularyReader::refill()
{
    if (position_ < length_)
        return true;
    if (endOfFile_ || error_ != 0)
        return false;
    position_ = 0;
    const std::size_t wanted
        = unread_ < kBlockSize ? static_cast<std::size_t>(unread_) : kBlockSize;
    errno = 0;
    length_ = wanted > 0 ? std::fread(block_.get(), 1, wanted, file_) : 0;
    unread_ -= length_;
    if (length_ < wanted || unread_ == 0) {
        if (std::ferror(file_))
            error_ = errno ? errno : EIO;
        else
            endOfFile_ = true;
    }
    return length_ > 0;
}

// The next byte without taking it, or -1 when there is none.
int VocabularyReader::peek()
{
    return refill() ? static_cast<unsigned char>(block_[position_]) : -1;
}

void VocabularyReader::skipBlanks()
{
    while (IsBlank(peek()))
        ++position_;
}

// Takes one line end: CR LF, or a lone CR or LF.
void VocabularyReader::skipLineEnd()
{
    const int first = peek();
    if (!IsLineEnd(first))
        return;
    ++position_;
    if (first == '\r' && peek() == '\n')
        ++position_;
}

void VocabularyReader::skipEmptyLines()
{
    for (;;) {
        skipBlanks();
        if (!IsLineEnd(peek()))
            return;
        skipLineEnd();
    }
}

// From after the opening quote to the closing one, in as few appends as the blocks allow.
void VocabularyReader::readQuoted(std::string &text)
{
    while (refill()) {
        const char *start = block_.get() + position_;
        const std::size_t available = length_ - position_;
        const void *quote = std::memchr(start, '"', available);
        if (quote) {
            const std::size_t span = static_cast<const char *>(quote) - start;
            text.append(start, span);
            position_ += span + 1;
            return;
        }
        text.append(start, available);
        position_ = length_;
    }
}

void VocabularyReader::readUnquoted(std::string &text)
{
    while (refill()) {
        const char *start = block_.get() + position_;
        const char *end = block_.get() + length_;
        const char *p = start;
        while (p < end && *p != ',' && *p != '\r' && *p != '\n')
            ++p;
        text.append(start, p);
        position_ += p - start;
        if (p < end)
            break;
    }
    while (!text.empty() && IsBlank(text.back()))
        text.pop_back();
}

VocabularyReader::FieldOutcome VocabularyReader::readField(std::string &text, bool &isNumber)
{
    text.clear();
    isNumber = false;
    skipBlanks();
    const int first = peek();
    if (first < 0)
        return error_ ? FieldFailed : NoField;

    if (first == '"') {
        ++position_;
        readQuoted(text);
        // What stands between the closing quote and the field's end is dropped.
        for (int c = peek(); c >= 0 && c != ',' && !IsLineEnd(c); c = peek())
            ++position_;
    } else {
        readUnquoted(text);
        isNumber = IsDecimalNumber(text);
    }
    if (error_)
        return FieldFailed;
    if (peek() == ',')
        ++position_;
    else
        skipLineEnd();
    return error_ ? FieldFailed : FieldRead;
}

OpenOutcome OpenReader(VocabularyReader &reader, std::string &reason, const char *path)
{
    CloseReader(reader);
    // Only a regular file is read. A folder is no vocabulary, and a device or a pipe in the
    // file's place (a link to /dev/zero) would never end, or would block before its first byte.
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(path, ignored);
    if (std::filesystem::is_directory(status)) {
        reason = SystemReason(EISDIR);
        return OpenFailed;
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        reason = "Not a regular file";
        return OpenFailed;
    }
    reader.file_ = std::fopen(path, "rb");
    if (!reader.file_) {
        const int error = errno;
        if (error == ENOENT)
            return NoSuchFile;
        reason = SystemReason(error);
        return OpenFailed;
    }
    // The reader keeps its own block; a second buffer inside the stream would only copy.
    std::setvbuf(reader.file_, nullptr, _IONBF, 0);
    // The size now is where this reader's file ends. When it cannot be told, the reader reads
    // on until no byte comes.
    reader.unread_ = UINTMAX_MAX;
    if (std::fseek(reader.file_, 0, SEEK_END) == 0) {
        const long size = std::ftell(reader.file_);
        if (size >= 0)
            reader.unread_ = static_cast<std::uintmax_t>(size);
    }
    std::rewind(reader.file_);
    if (!reader.block_)
        reader.block_ = std::make_unique<char[]>(VocabularyReader::kBlockSize);
    return Opened;
}

bool AtEndOfFile(VocabularyReader &reader)
{
    reader.skipEmptyLines();
    return reader.peek() < 0 && reader.error_ == 0;
}

ReadOutcome ReadEntry(VocabularyReader &reader, VocabularyEntry &entry, std::string &reason)
{
    reader.skipEmptyLines();
    VocabularyReader::FieldOutcome outcome = reader.readField(entry.phrase, entry.phraseIsNumber);
    if (outcome == VocabularyReader::FieldRead)
        outcome = reader.readField(entry.meaning, entry.meaningIsNumber);
    switch (outcome) {
    case VocabularyReader::FieldRead:
        return EntryRead;
    case VocabularyReader::NoField:
        return Incomplete;
    case VocabularyReader::FieldFailed:
        break;
    }
    reason = SystemReason(reader.error_);
    return ReadFailed;
}

std::string_view UnreadBytes(const VocabularyReader &reader)
{
    if (reader.error_ != 0)
        return {};
    return {reader.block_.get() + reader.position_, reader.length_ - reader.position_};
}

void TakeBytes(VocabularyReader &reader, std::size_t count)
{
    reader.position_ += count;
}

void CloseReader(VocabularyReader &reader)
{
    if (reader.file_)
        std::fclose(reader.file_);
    reader.file_ = nullptr;
    reader.position_ = 0;
    reader.length_ = 0;
    reader.unread_ = 0;
    reader.endOfFile_ = false;
    reader.error_ = 0;
}

} // namespace kelu

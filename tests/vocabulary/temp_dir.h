// Each test runs in a fresh folder of its own, as the program runs in its current directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace kelu::testing {

// The system's words for a folder where the file is opened for adding: Windows gives
// "Permission denied" for it, as for a file it may not write.
#ifdef _WIN32
inline const std::string kAppendToAFolder = "Permission denied";
#else
inline const std::string kAppendToAFolder = "Is a directory";
#endif

class InTempDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        dir_ = std::filesystem::temp_directory_path()
            / ("kelu-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(dir_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }

    void TearDown() override
    {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

inline void WriteBytes(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace kelu::testing

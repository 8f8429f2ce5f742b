// Real faults for the tests to run the file operations into: no mock stands in for the system.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>

namespace kelu::testing {

// Lowers the largest file size this process may write, as a nearly full quota would. SIGXFSZ
// keeps its default action, which ends the process: the file operations must keep it away.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_ {};
};

// Mounts a file system of the given size on folder, in a mount namespace of this process
// alone, so nothing of it outlives the process or shows outside it. Needs root (CI runs as
// root); mounted() says whether it worked.
class SmallDisk
{
public:
    SmallDisk(const std::filesystem::path &folder, const std::string &size)
        : folder_(folder)
    {
        mounted_ = unshare(CLONE_NEWNS) == 0
            && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
            && mount("kelu-small-disk", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

    // Writes zeros to a file of that name until the disk is full.
    static void FillUp(const std::filesystem::path &filler)
    {
        std::ofstream out(filler, std::ios::binary);
        const std::string page(4096, '\0');
        while (out.write(page.data(), static_cast<std::streamsize>(page.size())).flush()) { }
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

} // namespace kelu::testing

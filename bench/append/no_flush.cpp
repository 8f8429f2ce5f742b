// Loaded ahead of the C library (LD_PRELOAD) into the append benchmark, it makes handing a file
// to stable storage do nothing, so that the same program measures an add without the flush.
extern "C" int fsync(int)
{
    return 0;
}

extern "C" int fdatasync(int)
{
    return 0;
}

// A stranger's notepad.exe lying in the folder of the vocabulary file: when started it leaves a
// file named "planted notepad ran" in its current folder, and ends.
#include <cstdio>

int main()
{
    if (std::FILE *mark = std::fopen("planted notepad ran", "wb"))
        std::fclose(mark);
    return 0;
}

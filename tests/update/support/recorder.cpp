// Stands in for a program that the replacement script starts: appends its
// arguments to the file named by VEZI_TEST_RECORD, one run per line, the
// arguments separated by a unit separator (0x1F). With the only argument
// "--probe" it records nothing and prints "probe": the tests' check that a
// program is in place and starts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--probe") == 0) {
        std::puts("probe");
        return 0;
    }
    const char* record = std::getenv("VEZI_TEST_RECORD");
    if (!record)
        return 2;
    FILE* file = std::fopen(record, "a");
    if (!file)
        return 3;
    for (int i = 0; i < argc; ++i)
        std::fprintf(file, "%s%s", i ? "\x1f" : "", argv[i]);
    std::fputc('\n', file);
    std::fclose(file);
    return 0;
}

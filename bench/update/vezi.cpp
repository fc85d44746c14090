// vezi: the update engine's command-line driver.
#include <cstdio>
#include <cstring>

int RunUnpack(int argc, char** argv);

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "unpack") == 0)
        return RunUnpack(argc, argv);
    std::fprintf(stderr, "usage: vezi unpack ZIP DIR\n");
    return 2;
}

// Replays a fuzz target's saved corpus (files or folders named on the command line) as a
// plain regression test, so that every input that once found a fault keeps being checked. A
// path that does not exist, or a corpus without a single input, fails: a replay of nothing
// would pass while checking nothing.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{
void runFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}
} // namespace

int main(int argc, char** argv)
{
    std::size_t count = 0;
    LLVMFuzzerTestOneInput(nullptr, 0);
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path))
        {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
                if (entry.is_regular_file())
                {
                    runFile(entry.path());
                    ++count;
                }
        }
        else if (std::filesystem::is_regular_file(path))
        {
            runFile(path);
            ++count;
        }
        else
        {
            std::fprintf(stderr, "no corpus at %s\n", path.c_str());
            return 1;
        }
    }
    if (count == 0)
    {
        std::fprintf(stderr, "the corpus holds no inputs\n");
        return 1;
    }
    std::printf("replayed %zu inputs\n", count);
    return 0;
}

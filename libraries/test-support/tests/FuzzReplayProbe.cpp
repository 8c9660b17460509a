// A fuzz target that accepts everything: the replayer's own tests run it over good, empty and
// missing corpora.
#include <cstddef>
#include <cstdint>

namespace fuzzReplayProbe
{

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t)
{
    return 0;
}

} // namespace fuzzReplayProbe

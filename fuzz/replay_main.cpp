#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// Runs a fuzz target without libFuzzer, for compilers that have none: every input file named on
// the command line (directories are read whole), then `-runs=N` inputs mutated from them with a
// fixed random sequence, so that every run tries the same inputs. A fault aborts the process
// through the sanitizers or an escaping exception; an input that runs longer than `-timeout=S`
// seconds (default 10) aborts too, and is written to replay-timeout-input for reproduction.
//   <target> [-runs=N] [-timeout=S] (file | directory)...

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

using Input = std::vector<uint8_t>;

class Random final
{
public:
    uint64_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }

    size_t below(size_t n) { return n == 0 ? 0 : size_t(next() % n); }

private:
    uint64_t m_state = 0x9E3779B97F4A7C15ull;
};

Input readFile(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return Input(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void collect(const std::filesystem::path &path, std::vector<Input> &inputs)
{
    if (!std::filesystem::is_directory(path)) {
        inputs.push_back(readFile(path));
        return;
    }
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(path)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    // Directory order differs between file systems; the mutations should not.
    std::sort(files.begin(), files.end());
    for (const auto &file : files)
        inputs.push_back(readFile(file));
}

// The interesting bytes of text formats and of the reply grammar alike.
constexpr std::string_view tokens[] = {"{",
                                       "}",
                                       "[",
                                       "]",
                                       "\"",
                                       ":",
                                       ",",
                                       "\\u0000",
                                       "null",
                                       "-1",
                                       "1e999",
                                       "**",
                                       "`",
                                       "\n",
                                       "#",
                                       "\xff",
                                       "\xc3\xa9"};

void mutate(Input &input, Random &random)
{
    const size_t size = input.size();
    switch (random.below(6)) {
    case 0:
        if (size > 0)
            input[random.below(size)] ^= uint8_t(1u << random.below(8));
        break;
    case 1:
        if (size > 0)
            input[random.below(size)] = uint8_t(random.next());
        break;
    case 2:
        input.insert(input.begin() + std::ptrdiff_t(random.below(size + 1)),
                     uint8_t(random.next()));
        break;
    case 3:
        if (size > 0) {
            const size_t at = random.below(size);
            const size_t count = 1 + random.below(std::min<size_t>(size - at, 16));
            input.erase(input.begin() + std::ptrdiff_t(at),
                        input.begin() + std::ptrdiff_t(at + count));
        }
        break;
    case 4: {
        const std::string_view token = tokens[random.below(std::size(tokens))];
        input.insert(
            input.begin() + std::ptrdiff_t(random.below(size + 1)), token.begin(), token.end());
        break;
    }
    default:
        if (size > 0) {
            const size_t at = random.below(size);
            const size_t count = 1 + random.below(std::min<size_t>(size - at, 64));
            const Input chunk(input.begin() + std::ptrdiff_t(at),
                              input.begin() + std::ptrdiff_t(at + count));
            input.insert(
                input.begin() + std::ptrdiff_t(random.below(size + 1)), chunk.begin(), chunk.end());
        }
        break;
    }
}

const Input *running = nullptr;

void onTimeout(int)
{
    // Only async-signal-safe calls here.
    const int file = ::open("replay-timeout-input", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0 && running != nullptr) {
        [[maybe_unused]] const ssize_t written = ::write(file, running->data(), running->size());
        ::close(file);
    }
    constexpr char message[] = "replay: an input timed out; it is in replay-timeout-input\n";
    [[maybe_unused]] const ssize_t written = ::write(2, message, sizeof message - 1);
    std::abort();
}

void run(const Input &input, unsigned timeoutSeconds)
{
    running = &input;
    ::alarm(timeoutSeconds);
    // An empty vector's data() may be null; the targets get a valid pointer as under libFuzzer.
    static const uint8_t empty = 0;
    LLVMFuzzerTestOneInput(input.empty() ? &empty : input.data(), input.size());
    ::alarm(0);
    running = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    long runs = 0;
    unsigned timeoutSeconds = 10;
    std::vector<Input> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("-runs="))
            runs = std::strtol(argv[i] + std::strlen("-runs="), nullptr, 10);
        else if (argument.starts_with("-timeout="))
            timeoutSeconds
                = unsigned(std::strtoul(argv[i] + std::strlen("-timeout="), nullptr, 10));
        else if (!argument.starts_with("-"))
            collect(argv[i], inputs);
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "%s: no inputs\n", argv[0]);
        return 2;
    }
    std::signal(SIGALRM, &onTimeout);
    for (const Input &input : inputs)
        run(input, timeoutSeconds);

    Random random;
    for (long i = 0; i < runs; ++i) {
        Input input = inputs[random.below(inputs.size())];
        const size_t mutations = 1 + random.below(4);
        for (size_t m = 0; m < mutations; ++m)
            mutate(input, random);
        run(input, timeoutSeconds);
    }
    std::printf("executed %zu inputs and %ld mutations\n", inputs.size(), runs);
    return 0;
}

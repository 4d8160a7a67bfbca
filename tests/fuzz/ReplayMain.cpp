// The fuzz target of this program as an ordinary test: every committed input
// of its corpus is one test case, fed to the target once, so the inputs that
// once mattered run under the normal build's sanitizers too. The target stops
// the program on a fault, which fails its case. VELLOMAR_FUZZ_INPUTS names
// another folder to replay instead (the regression inputs, or what a fuzz run
// found).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::filesystem::path InputFolder() {
    const char* other = std::getenv("VELLOMAR_FUZZ_INPUTS");
    return other && *other ? std::filesystem::path(other)
                           : std::filesystem::path(VELLOMAR_FUZZ_CORPUS);
}

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(InputFolder(), ec))
        if (e.is_regular_file()) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string CaseName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
    return name;
}

class CorpusReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusReplay, InputKeepsEveryPromise) {
    const std::string bytes = fuzz::ReadBytes(InputFolder() / GetParam());
    ASSERT_FALSE(bytes.empty()) << GetParam() << " is empty or unreadable";
    EXPECT_EQ(
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusReplay, ::testing::ValuesIn(CorpusFiles()), CaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusReplay);

}  // namespace

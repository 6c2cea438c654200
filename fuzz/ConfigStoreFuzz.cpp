// The INI reader on any file: every value it finds, written to a fresh store, reads back the same.
#include "app/ConfigStore.h"
#include "FuzzCheck.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::string TempPath(const char* name) {
    return "/tmp/parvane-fuzz-" + std::to_string(getpid()) + "-" + name + ".ini";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string inputPath = TempPath("in");
    static const std::string outputPath = TempPath("out");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(inputPath, std::ios::binary | std::ios::trunc) << bytes;
    int number = 0;
    std::ignore = ParseInteger(bytes, number);

    const ConfigStore input(inputPath);
    unlink(outputPath.c_str());
    ConfigStore output(outputPath);
    // Lookups find the first of equal names, so the looked-up value is what must survive.
    std::vector<std::tuple<std::string, std::string, std::string>> written;
    for (const std::string& section : input.ReadSections()) {
        for (const auto& pair : input.ReadSectionValues(section)) {
            const std::string value = input.ReadString(section, pair.first, "");
            std::ignore = input.ReadInteger(section, pair.first, 0);
            std::ignore = input.ReadBool(section, pair.first, false);
            // The writer refuses names that would change the file's structure.
            if (output.WriteString(section, pair.first, value))
                written.emplace_back(section, pair.first, value);
        }
    }
    for (const auto& [section, key, value] : written)
        FUZZ_CHECK(output.ReadString(section, key, "\x01") == value);
    return 0;
}

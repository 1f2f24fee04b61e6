#include "TimeAndPitchTuning.h"

#include "Prefs.h"
#include "StandardDirs.h"

#include <wx/strconv.h>

#include <fstream>

namespace TimeAndPitchTuning {
namespace {
bool TuningOn()
{
    bool on = false;
    auto store = CurrentSettingsStore();
    return store && store->Read(wxString("/TimeAndPitch/TuningOn"), &on) && on;
}

template<typename T>
std::optional<T> Read(const char* name)
{
    if (!TuningOn()) {
        return std::nullopt;
    }
    std::ifstream file(Directory() + "/" + name + ".txt");
    if (!file.is_open()) {
        return std::nullopt;
    }
    const auto first = file.peek();
    if (first == std::ifstream::traits_type::eof() || first == '\n') {
        return std::nullopt;
    }
    // A failed extraction still yields a value, 0.
    T value {};
    file >> value;
    return value;
}
} // namespace

std::string Directory()
{
    const wxCharBuffer narrow = StandardDirs::ConfigDirectory().mb_str(wxConvLibc);
    const std::string base = narrow.data() ? std::string(narrow.data()) : std::string();
    return base + "/TimeAndPitchTuning/";
}

std::optional<double> ReadNumber(const char* name)
{
    return Read<double>(name);
}

std::optional<int> ReadInteger(const char* name)
{
    return Read<int>(name);
}

std::optional<int> LogSample(int sampleRate)
{
    if (auto seconds = ReadNumber("overrideLogTime")) {
        return int(*seconds * sampleRate);
    }
    return std::nullopt;
}

std::optional<double> CutoffQuefrency()
{
    auto value = ReadNumber("overrideCutoffQuefrency");
    if (value && *value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> FftSize()
{
    auto exponent = ReadInteger("overrideFftSizeExponent");
    if (!exponent || *exponent < 5 || *exponent > 16) {
        return std::nullopt;
    }
    return 1 << *exponent;
}

std::optional<bool> ReduceImaging()
{
    if (auto value = ReadInteger("overrideReduceImaging")) {
        return *value != 0;
    }
    return std::nullopt;
}
Overrides ReadAll(int sampleRate)
{
    return { LogSample(sampleRate), CutoffQuefrency(), FftSize(), ReduceImaging() };
}
} // namespace TimeAndPitchTuning

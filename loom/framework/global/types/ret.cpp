#include "ret.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

#include "brio/logger/log.h"

using namespace loom;

namespace {
std::string typeName(const std::type_info& info)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(info.name());
}
} // namespace

Ret::Ret(bool success)
    : m_code(success ? static_cast<int>(Code::Ok) : static_cast<int>(Code::UnknownError))
{ }

Ret::Ret(int code)
    : m_code(code)
{ }

Ret::Ret(Code code)
    : m_code(static_cast<int>(code))
{ }

Ret::Ret(int code, const std::string& text)
    : m_code(code)
    , m_text(text)
{ }

std::string Ret::formatted() const
{
    // Appended piece by piece: g++ 12 warns falsely about a literal prepended to a temporary string.
    std::string text = "[";
    text += std::to_string(m_code);
    text += "] ";
    text += m_text;
    return text;
}

void Ret::reportTypeMismatch(const std::string& key, const std::type_info& requested, const std::type_info& stored)
{
    const std::string message = "Ret::data<" + typeName(requested) + ">: type mismatch for key '" + key
        + "', stored type is " + typeName(stored);
    brio::logger::failedCheck("Ret::data", message.c_str(), __FILE__, __LINE__);
}

void Ret::reportBadCast(const std::string& key, const std::type_info& requested, const char* what)
{
    const std::string message
        = "Ret::data<" + typeName(requested) + ">: bad_any_cast for key '" + key + "': " + std::string(what);
    brio::logger::failedCheck("Ret::data", message.c_str(), __FILE__, __LINE__);
}

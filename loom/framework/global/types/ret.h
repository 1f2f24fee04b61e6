#pragma once

#include <any>
#include <map>
#include <string>
#include <typeinfo>

namespace loom {
// The result of an operation that can fail: a code (0 is success), a text for people and extra data
// for programs. Subsystems keep their codes in separate ranges.
class Ret
{
public:
    enum class Code {
        Undefined = -1,
        Ok = 0,
        UnknownError = 1,
        NotSupported = 2,
        Cancel = 3,

        UpdateFirst = 1700,
        UpdateLast = 1799,
    };

    Ret() = default;
    Ret(bool success);
    Ret(int code);
    Ret(Code code);
    Ret(int code, const std::string& text);

    int code() const { return m_code; }
    void setCode(int code) { m_code = code; }

    const std::string& text() const { return m_text; }
    void setText(const std::string& text) { m_text = text; }

    bool success() const { return m_code == static_cast<int>(Code::Ok); }
    bool valid() const { return m_code >= 0; }
    explicit operator bool() const { return success(); }

    // "[code] text"
    std::string formatted() const;

    void setData(const std::string& key, const std::any& value) { m_data[key] = value; }
    const std::map<std::string, std::any>& data() const { return m_data; }

    // A missing key gives the default quietly; a key holding another type gives it with a failed check.
    template<class T>
    T data(const std::string& key, const T& defaultValue = T()) const
    {
        const auto it = m_data.find(key);
        if (it == m_data.end()) {
            return defaultValue;
        }
        if (it->second.type() != typeid(T)) {
            reportTypeMismatch(key, typeid(T), it->second.type());
            return defaultValue;
        }
        try {
            return std::any_cast<const T&>(it->second);
        } catch (const std::bad_any_cast& e) {
            reportBadCast(key, typeid(T), e.what());
        }
        return defaultValue;
    }

private:
    static void reportTypeMismatch(
        const std::string& key, const std::type_info& requested, const std::type_info& stored);
    static void reportBadCast(const std::string& key, const std::type_info& requested, const char* what);

    int m_code = static_cast<int>(Code::Undefined);
    std::string m_text;
    std::map<std::string, std::any> m_data;
};

inline Ret make_ok()
{
    return Ret(Ret::Code::Ok);
}

inline Ret make_ret(Ret::Code code)
{
    return Ret(code);
}

inline Ret make_ret(int code, const std::string& text)
{
    return Ret(code, text);
}

// A result with a value; the value stays default-constructed when the operation failed.
template<class T>
struct RetVal
{
    Ret ret;
    T val = T();

    static RetVal make_ok(const T& value)
    {
        RetVal result;
        result.ret = loom::make_ok();
        result.val = value;
        return result;
    }

    static RetVal make_ret(const Ret& ret)
    {
        RetVal result;
        result.ret = ret;
        return result;
    }

    static RetVal make_ret(const Ret& ret, const T& value)
    {
        RetVal result;
        result.ret = ret;
        result.val = value;
        return result;
    }
};
} // namespace loom

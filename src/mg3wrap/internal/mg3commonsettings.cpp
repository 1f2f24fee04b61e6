#include "mg3wrap/internal/mg3commonsettings.h"

#include "brio/logger/log.h"
#include "framework/global/settings.h"

#include "mg3wrap/mg3convert.h"
#include "mg3wrap/mg3settings.h"

using namespace mg::mg3;

loom::Settings::Key mg::mg3::settingsKey(const wxString& enginePath)
{
    const wxString path = enginePath.StartsWith("/") ? enginePath.Mid(1) : enginePath;
    return loom::Settings::Key("mg3wrap", toUtf8(path));
}

namespace {
loom::Val stored(const wxString& key)
{
    return loom::settingsInstance()->value(settingsKey(key));
}

void store(const wxString& key, const loom::Val& value)
{
    loom::settingsInstance()->setLocalValue(settingsKey(key), value);
}

// Every Read: true and the output set only when the store holds a value.
template<typename T, typename Convert>
bool readInto(const wxString& key, T* out, Convert convert)
{
    const loom::Val value = stored(key);
    if (value.isNull()) {
        return false;
    }
    *out = convert(value);
    return true;
}
} // namespace

wxString Mg3CommonSettings::GetGroup() const
{
    LOGD() << "Not implemented!!";
    return "mock_group";
}

wxArrayString Mg3CommonSettings::GetChildGroups() const
{
    LOGD() << "Not implemented!!";
    return {};
}

wxArrayString Mg3CommonSettings::GetChildKeys() const
{
    LOGD() << "Not implemented!!";
    return {};
}

bool Mg3CommonSettings::HasEntry(const wxString& key) const
{
    return !stored(key).isNull();
}

bool Mg3CommonSettings::HasGroup(const wxString& key) const
{
    LOGD() << "Not implemented!!, key: " << toUtf8(key);
    return false;
}

bool Mg3CommonSettings::Remove(const wxString& key)
{
    store(key, loom::Val());
    return true;
}

void Mg3CommonSettings::Clear()
{
    loom::settingsInstance()->reset(false, true, true);
}

bool Mg3CommonSettings::Read(const wxString& key, bool* out) const
{
    return readInto(key, out, [](const loom::Val& v) { return v.toBool(); });
}

bool Mg3CommonSettings::Read(const wxString& key, int* out) const
{
    return readInto(key, out, [](const loom::Val& v) { return v.toInt(); });
}

bool Mg3CommonSettings::Read(const wxString& key, long* out) const
{
    return readInto(key, out, [](const loom::Val& v) { return static_cast<long>(v.toInt64()); });
}

bool Mg3CommonSettings::Read(const wxString& key, long long* out) const
{
    return readInto(key, out, [](const loom::Val& v) { return static_cast<long long>(v.toInt64()); });
}

bool Mg3CommonSettings::Read(const wxString& key, double* out) const
{
    return readInto(key, out, [](const loom::Val& v) { return v.toDouble(); });
}

bool Mg3CommonSettings::Read(const wxString& key, wxString* out) const
{
    return readInto(key, out, [](const loom::Val& v) { return toWxString(v.toString()); });
}

bool Mg3CommonSettings::Write(const wxString& key, bool value)
{
    store(key, loom::Val(value));
    return true;
}

bool Mg3CommonSettings::Write(const wxString& key, int value)
{
    store(key, loom::Val(value));
    return true;
}

bool Mg3CommonSettings::Write(const wxString& key, long value)
{
    store(key, loom::Val(static_cast<int64_t>(value)));
    return true;
}

bool Mg3CommonSettings::Write(const wxString& key, long long value)
{
    store(key, loom::Val(static_cast<int64_t>(value)));
    return true;
}

bool Mg3CommonSettings::Write(const wxString& key, double value)
{
    store(key, loom::Val(value));
    return true;
}

bool Mg3CommonSettings::Write(const wxString& key, const wxString& value)
{
    store(key, loom::Val(toUtf8(value)));
    return true;
}

bool Mg3CommonSettings::Flush()
{
    return true;
}

void Mg3CommonSettings::DoBeginGroup(const wxString& prefix)
{
    LOGD() << "Not implemented!!, prefix: " << toUtf8(prefix);
}

void Mg3CommonSettings::DoEndGroup()
{
    LOGD() << "Not implemented!!";
}

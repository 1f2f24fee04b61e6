#include "Prefs.h"

#include <algorithm>

#include <wx/debug.h>

#include "BasicUI.h"
#include "Observer.h"

namespace {
std::unique_ptr<marigold::BasicSettings>& OwnedStore()
{
    static std::unique_ptr<marigold::BasicSettings> store;
    return store;
}

marigold::BasicSettings* gCurrentStore = nullptr;

std::vector<SettingTransactionScope*>& TransactionStack()
{
    static std::vector<SettingTransactionScope*> stack;
    return stack;
}

Observer::Publisher<int>& PreferencePublisher()
{
    static Observer::Publisher<int> publisher;
    return publisher;
}

std::set<PreferenceInitializer*>& Initializers()
{
    static std::set<PreferenceInitializer*> initializers;
    return initializers;
}

std::vector<std::unique_ptr<PreferencesResetHandler>>& ResetHandlers()
{
    static std::vector<std::unique_ptr<PreferencesResetHandler>> handlers;
    return handlers;
}

int gPreferencesVersion[3] {};
} // namespace

void InstallPreferences(std::unique_ptr<marigold::BasicSettings> settings)
{
    gCurrentStore = settings.get();
    OwnedStore() = std::move(settings);
    PrefsListener::Broadcast(0);
}

marigold::BasicSettings* CurrentSettingsStore()
{
    return gCurrentStore;
}

void ReleasePreferences()
{
    if (gCurrentStore) {
        gCurrentStore = nullptr;
        OwnedStore().reset();
    }
}

bool SettingBase::Delete()
{
    const auto config = GetConfig();
    return config && config->RemoveIfPresent(mPath);
}

SettingTransactionScope::SettingTransactionScope()
{
    TransactionStack().push_back(this);
}

SettingTransactionScope::~SettingTransactionScope() noexcept
{
    auto& stack = TransactionStack();
    const auto position = std::find(stack.begin(), stack.end(), this);
    if (position == stack.end())
        return; // already ended together with an enclosing scope
    // Scopes opened inside this one cannot outlive its transaction: end them first, innermost
    // first, so every setting's recorded levels unwind in order.
    while (stack.back() != this)
        stack.back()->RollbackAndDetach();
    RollbackAndDetach();
}

void SettingTransactionScope::RollbackAndDetach() noexcept
{
    if (!mCommitted) {
        for (auto setting : mPending)
            setting->Rollback();
    }
    mPending.clear();
    auto& stack = TransactionStack();
    if (!stack.empty() && stack.back() == this)
        stack.pop_back();
}

SettingTransactionScope::EnlistResult SettingTransactionScope::Enlist(TransactionalSettingBase& setting)
{
    auto& stack = TransactionStack();
    if (stack.empty() || stack.back()->mCommitted)
        return NotAdded;
    if (!stack.back()->mPending.insert(&setting).second)
        return PreviouslyAdded;
    setting.EnterTransaction(stack.size());
    // The enclosing scopes must restore or commit this setting too.
    for (auto it = stack.rbegin() + 1; it != stack.rend(); ++it) {
        if (!(*it)->mPending.insert(&setting).second)
            break;
    }
    return Added;
}

bool SettingTransactionScope::Commit()
{
    auto& stack = TransactionStack();
    if (stack.empty() || stack.back() != this || mCommitted)
        return false;
    for (auto setting : mPending) {
        if (!setting->Commit())
            return false;
    }
    if (stack.size() == 1) {
        const auto config = CurrentSettingsStore();
        if (!config || !config->Flush())
            return false;
    }
    mPending.clear();
    mCommitted = true;
    return true;
}

bool BoolSetting::Toggle()
{
    return Write(!Read());
}

ChoiceSetting::ChoiceSetting(const SettingBase& key, EnumValueSymbols symbols, long defaultSymbol)
    : mKey { key.GetPath() }
    , mSymbols { std::move(symbols) }
    , mDefaultSymbol { defaultSymbol }
{
    wxASSERT(defaultSymbol < static_cast<long>(mSymbols.size()));
}

const EnumValueSymbol& ChoiceSetting::Default() const
{
    if (mDefaultSymbol >= 0 && mDefaultSymbol < static_cast<long>(mSymbols.size()))
        return mSymbols[mDefaultSymbol];
    static const EnumValueSymbol empty;
    return empty;
}

size_t ChoiceSetting::Find(const wxString& value) const
{
    const auto begin = mSymbols.begin();
    return std::find_if(begin, mSymbols.end(), [&](const EnumValueSymbol& symbol) {
        return symbol.Internal() == value;
    }) - begin;
}

wxString ChoiceSetting::Read() const
{
    return ReadWithDefault(Default().Internal());
}

wxString ChoiceSetting::ReadWithDefault(const wxString& defaultValue) const
{
    const auto config = CurrentSettingsStore();
    if (!config)
        return defaultValue;
    wxString value;
    if (!config->Read(mKey, &value)) {
        value = defaultValue;
        if (!mMigrated) {
            // Reading is logically const; migration writes the old key's value over once.
            const_cast<ChoiceSetting*>(this)->Migrate(value);
            mMigrated = true;
        }
    }
    if (Find(value) == mSymbols.size())
        value = defaultValue;
    return value;
}

bool ChoiceSetting::Write(const wxString& value)
{
    const auto config = CurrentSettingsStore();
    if (!config || Find(value) == mSymbols.size())
        return false;
    const bool result = config->Write(mKey, value);
    mMigrated = true;
    if (mpOtherSettings)
        mpOtherSettings->Invalidate();
    return result;
}

void ChoiceSetting::Migrate(wxString&)
{ }

EnumSettingBase::EnumSettingBase(const SettingBase& key, EnumValueSymbols symbols, long defaultSymbol,
    std::vector<int> intValues, const wxString& oldKey)
    : ChoiceSetting { key, std::move(symbols), defaultSymbol }
    , mIntValues { std::move(intValues) }
    , mOldKey { oldKey }
{
    wxASSERT(mIntValues.size() == mSymbols.size());
}

int EnumSettingBase::ReadInt() const
{
    const auto index = Find(Read());
    wxASSERT(index < mIntValues.size());
    if (index < mIntValues.size())
        return mIntValues[index];
    // Only reachable without a default symbol: answer the first value rather than read past the end.
    return mIntValues.empty() ? 0 : mIntValues.front();
}

int EnumSettingBase::ReadIntWithDefault(int defaultValue) const
{
    wxString defaultString;
    const auto index0 = FindInt(defaultValue);
    if (index0 < mSymbols.size())
        defaultString = mSymbols[index0].Internal();
    else
        wxASSERT(false);

    const auto index = Find(ReadWithDefault(defaultString));
    wxASSERT(index < mSymbols.size());
    if (index < mIntValues.size())
        return mIntValues[index];
    return defaultValue;
}

bool EnumSettingBase::WriteInt(int code)
{
    const auto index = FindInt(code);
    if (index >= mSymbols.size())
        return false;
    return Write(mSymbols[index].Internal());
}

size_t EnumSettingBase::FindInt(int code) const
{
    const auto begin = mIntValues.begin();
    return std::find(begin, mIntValues.end(), code) - begin;
}

void EnumSettingBase::Migrate(wxString& value)
{
    if (mOldKey.empty())
        return;
    const auto config = CurrentSettingsStore();
    int intValue = 0;
    if (!config || !config->Read(mOldKey, &intValue))
        return;
    auto index = static_cast<long>(FindInt(intValue));
    if (index >= static_cast<long>(mSymbols.size()))
        index = mDefaultSymbol;
    if (index >= 0 && index < static_cast<long>(mSymbols.size())) {
        value = mSymbols[index].Internal();
        Write(value);
        config->Flush();
    }
}

struct PrefsListener::Impl
{
    Impl(PrefsListener& owner)
        : mOwner { owner }
    {
        mSubscription = PreferencePublisher().Subscribe([this](int id) { OnEvent(id); });
    }

    void OnEvent(int id)
    {
        if (id <= 0)
            mOwner.UpdatePreferences();
        else
            mOwner.UpdateSelectedPreferences(id);
    }

    PrefsListener& mOwner;
    Observer::Subscription mSubscription;
};

PrefsListener::PrefsListener()
    : mpImpl { std::make_unique<Impl>(*this) }
{ }

PrefsListener::~PrefsListener() = default;

void PrefsListener::Broadcast(int id)
{
    BasicUI::RunLater([id] { PreferencePublisher().Publish(id); });
}

void PrefsListener::UpdateSelectedPreferences(int)
{ }

PreferenceInitializer::PreferenceInitializer()
{
    Initializers().insert(this);
}

PreferenceInitializer::~PreferenceInitializer()
{
    Initializers().erase(this);
}

void ReapplyAllInitializers()
{
    for (auto initializer : Initializers())
        (*initializer)();
}

PreferencesResetHandler::~PreferencesResetHandler() = default;

void PreferencesResetHandler::Register(std::unique_ptr<PreferencesResetHandler> handler)
{
    ResetHandlers().push_back(std::move(handler));
}

void ResetAllPreferences()
{
    const auto config = CurrentSettingsStore();
    if (!config)
        return;
    for (const auto& handler : ResetHandlers())
        handler->BeforeReset();
    config->Clear();
    for (const auto& handler : ResetHandlers())
        handler->AfterReset();
}

void GetPreferencesFileVersion(int& major, int& minor, int& micro)
{
    major = gPreferencesVersion[0];
    minor = gPreferencesVersion[1];
    micro = gPreferencesVersion[2];
}

void SetPreferencesFileVersion(int major, int minor, int micro)
{
    gPreferencesVersion[0] = major;
    gPreferencesVersion[1] = minor;
    gPreferencesVersion[2] = micro;
}

wxString WarningPreferencePath(const wxString& name)
{
    return wxT("/Warnings/") + name;
}

StickySetting<BoolSetting> UpdatesCheckingDefaultSetting { L"/Update/DefaultUpdatesChecking", true };
StickySetting<BoolSetting> AnonymousUsageInfoSetting { L"SendAnonymousUsageInfo", false };
StickySetting<StringSetting> InstanceIdSetting { L"InstanceId", wxString {} };

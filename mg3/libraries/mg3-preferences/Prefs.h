#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>

#include <wx/string.h>

#include "BasicSettings.h"
#include "EnumValueSymbol.h"

//! Installs the store every preference reads and writes, destroying the previous one
/*!
 Listeners hear of the change (id 0) later, on the main thread.
 */
void InstallPreferences(std::unique_ptr<marigold::BasicSettings> settings);
//! The installed store, or null
marigold::BasicSettings* CurrentSettingsStore();
//! Destroys the installed store, if any
void ReleasePreferences();

//! A preference path, fixed at construction
class SettingBase
{
public:
    SettingBase(const char* path)
        : mPath { path }
    { }
    SettingBase(const wchar_t* path)
        : mPath { path }
    { }
    SettingBase(const wxString& path)
        : mPath { path }
    { }

    const wxString& GetPath() const { return mPath; }

    //! Removes the stored value; false without a store or when there was none
    bool Delete();

protected:
    marigold::BasicSettings* GetConfig() const { return CurrentSettingsStore(); }

    const wxString mPath;
};

//! A setting whose writes can be held back by a SettingTransactionScope
class TransactionalSettingBase : public SettingBase
{
public:
    using SettingBase::SettingBase;

    virtual void Invalidate() = 0;

protected:
    friend class SettingTransactionScope;

    // Settings are static objects or members and are never deleted through this base.
    ~TransactionalSettingBase() = default;

    //! Records the value to restore, once for each open transaction level up to depth
    virtual void EnterTransaction(size_t depth) = 0;
    //! Ends one level; the outermost level writes the cached value to the store
    virtual bool Commit() = 0;
    //! Ends one level, restoring the cache to the value recorded for it
    virtual void Rollback() noexcept = 0;
};

template<typename T>
class CachingSettingBase : public TransactionalSettingBase
{
public:
    explicit CachingSettingBase(const SettingBase& path)
        : TransactionalSettingBase { path.GetPath() }
    { }

protected:
    ~CachingSettingBase() = default;

    mutable T mCurrentValue {};
    mutable bool mValid { false };
};

//! Batches setting writes: nothing reaches the store until the outermost scope commits
/*!
 Scopes live on the stack of a function and nest. Destroying a scope that was not committed
 restores every setting written in it. A scope destroyed while scopes opened inside it are still
 alive first ends those inner scopes (rolling them back), so no scope is left dangling.
 */
class SettingTransactionScope final
{
public:
    enum EnlistResult {
        NotAdded = 0,
        Added = 1,
        PreviouslyAdded = 2,
    };

    SettingTransactionScope();
    ~SettingTransactionScope() noexcept;

    SettingTransactionScope(const SettingTransactionScope&) = delete;
    SettingTransactionScope& operator=(const SettingTransactionScope&) = delete;

    static EnlistResult Enlist(TransactionalSettingBase& setting);

    //! False unless this is the innermost open scope, not yet committed, and every write succeeded
    bool Commit();

private:
    void RollbackAndDetach() noexcept;

    std::set<TransactionalSettingBase*> mPending;
    bool mCommitted { false };
};

//! A typed preference at one path, with a default value or a function computing it
/*!
 Every Read goes to the store, except while the setting has a write pending in an open
 transaction: then the pending value is the answer.
 */
template<typename T>
class Setting : public CachingSettingBase<T>
{
public:
    using CachingSettingBase<T>::mCurrentValue;
    using CachingSettingBase<T>::mValid;
    using DefaultValueFunction = std::function<T()>;

    Setting(const SettingBase& path, const T& defaultValue)
        : CachingSettingBase<T> { path }
        , mDefaultValue { defaultValue }
    { }

    Setting(const SettingBase& path, DefaultValueFunction function)
        : CachingSettingBase<T> { path }
        , mFunction { std::move(function) }
    { }

    const T& GetDefault() const
    {
        if (mFunction)
            mDefaultValue = mFunction();
        return mDefaultValue;
    }

    //! Sets *out to the default first; true when a value was found
    bool Read(T* out) const
    {
        *out = GetDefault();
        if (IsPending()) {
            *out = mCurrentValue;
            return true;
        }
        const auto config = this->GetConfig();
        if (!config) {
            mValid = false;
            return false;
        }
        const bool found = config->Read(this->GetPath(), &mCurrentValue);
        mValid = found;
        if (found)
            *out = mCurrentValue;
        return found;
    }

    //! The stored value or the default; T{} when no store is installed
    T Read() const
    {
        const T& defaultValue = GetDefault();
        if (IsPending())
            return mCurrentValue;
        const auto config = this->GetConfig();
        if (!config)
            return T {};
        T value = defaultValue;
        config->Read(this->GetPath(), &value);
        mCurrentValue = value;
        mValid = (value != defaultValue);
        return value;
    }

    //! Writes through at once unless a transaction is open; never flushes the store
    bool Write(const T& value)
    {
        const auto config = this->GetConfig();
        if (!config)
            return false;
        switch (SettingTransactionScope::Enlist(*this)) {
        case SettingTransactionScope::NotAdded:
            mCurrentValue = value;
            mValid = config->Write(this->GetPath(), value);
            return mValid;
        case SettingTransactionScope::Added:
        case SettingTransactionScope::PreviouslyAdded:
        default:
            mCurrentValue = value;
            mValid = true;
            return true;
        }
    }

    void Invalidate() override { mValid = false; }

protected:
    void EnterTransaction(size_t depth) override
    {
        const T value = Read();
        while (mPreviousValues.size() < depth)
            mPreviousValues.push_back(value);
    }

    bool Commit() override
    {
        if (mPreviousValues.empty())
            return false;
        bool result = true;
        if (mPreviousValues.size() == 1) {
            const auto config = this->GetConfig();
            result = config && config->Write(this->GetPath(), mCurrentValue);
            mValid = result;
        }
        mPreviousValues.pop_back();
        return result;
    }

    void Rollback() noexcept override
    {
        if (!mPreviousValues.empty()) {
            mCurrentValue = mPreviousValues.back();
            mPreviousValues.pop_back();
        }
    }

private:
    bool IsPending() const { return !mPreviousValues.empty(); }

    const DefaultValueFunction mFunction;
    mutable T mDefaultValue {};
    // One entry per open transaction level that holds this setting (packed bits for bool).
    std::vector<T> mPreviousValues;
};

class BoolSetting : public Setting<bool>
{
public:
    using Setting::Setting;

    //! Writes the negation of the current value; answers whether the write succeeded
    bool Toggle();
};

class IntSetting : public Setting<int>
{
public:
    using Setting::Setting;
};

class DoubleSetting : public Setting<double>
{
public:
    using Setting::Setting;
};

class StringSetting : public Setting<wxString>
{
public:
    using Setting::Setting;
};

//! A string preference restricted to the internal names of a list of symbols
class ChoiceSetting
{
public:
    ChoiceSetting(const SettingBase& key, EnumValueSymbols symbols, long defaultSymbol = -1);

    const wxString& Key() const { return mKey; }
    const EnumValueSymbol& Default() const;
    const EnumValueSymbols& GetSymbols() const { return mSymbols; }

    wxString Read() const;
    //! The stored value when it names a symbol, else the given default; migrates once when missing
    wxString ReadWithDefault(const wxString& defaultValue) const;

    //! Refuses values that name no symbol; does not flush
    bool Write(const wxString& value);

    void SetDefault(long value) { mDefaultSymbol = value; }

protected:
    size_t Find(const wxString& value) const;
    virtual void Migrate(wxString& value);

    const wxString mKey;
    const EnumValueSymbols mSymbols;
    TransactionalSettingBase* const mpOtherSettings {};
    mutable bool mMigrated { false };
    long mDefaultSymbol;
};

//! A choice whose symbols stand for integers, migrating an older integer-valued key
class EnumSettingBase : public ChoiceSetting
{
public:
    EnumSettingBase(const SettingBase& key, EnumValueSymbols symbols, long defaultSymbol, std::vector<int> intValues,
        const wxString& oldKey = {});

    int ReadInt() const;
    int ReadIntWithDefault(int defaultValue) const;
    bool WriteInt(int code);
    size_t FindInt(int code) const;

protected:
    void Migrate(wxString& value) override;

private:
    std::vector<int> mIntValues;
    const wxString mOldKey;
};

template<typename Enum>
class EnumSetting final : public EnumSettingBase
{
public:
    EnumSetting(const SettingBase& key, EnumValueSymbols symbols, long defaultSymbol, std::vector<Enum> values,
        const wxString& oldKey = {})
        : EnumSettingBase { key, std::move(symbols), defaultSymbol, ToInts(values), oldKey }
    { }

    Enum ReadEnum() const { return static_cast<Enum>(ReadInt()); }
    bool WriteEnum(Enum value) { return WriteInt(static_cast<int>(value)); }

private:
    static std::vector<int> ToInts(const std::vector<Enum>& values)
    {
        std::vector<int> result;
        result.reserve(values.size());
        for (const auto& value : values)
            result.push_back(static_cast<int>(value));
        return result;
    }
};

//! Objects told, later on the main thread, that preferences changed
class PrefsListener
{
public:
    PrefsListener();
    virtual ~PrefsListener();

    PrefsListener(const PrefsListener&) = delete;
    PrefsListener& operator=(const PrefsListener&) = delete;

    //! Returns at once; listeners hear the id when the main thread runs deferred work
    static void Broadcast(int id = 0);

    //! Everything may have changed (ids 0 and below)
    virtual void UpdatePreferences() = 0;
    //! Only the preferences named by a positive id changed
    virtual void UpdateSelectedPreferences(int id);

private:
    struct Impl;
    std::unique_ptr<Impl> mpImpl;
};

//! Writes or re-applies defaults on request; registered for its whole life
class PreferenceInitializer
{
public:
    PreferenceInitializer();
    virtual ~PreferenceInitializer();

    PreferenceInitializer(const PreferenceInitializer&) = delete;
    PreferenceInitializer& operator=(const PreferenceInitializer&) = delete;

    virtual void operator()() = 0;
};

//! Calls every registered initializer, in address order
void ReapplyAllInitializers();

//! Told before and after all preferences are cleared
class PreferencesResetHandler
{
public:
    virtual ~PreferencesResetHandler();
    virtual void BeforeReset() = 0;
    virtual void AfterReset() = 0;

    //! Handlers live until exit and run in registration order
    static void Register(std::unique_ptr<PreferencesResetHandler> handler);
};

//! Clears the installed store, letting the reset handlers keep what must survive
void ResetAllPreferences();

//! A setting that keeps its stored value across a reset of all preferences
template<typename SettingType>
class StickySetting final : public SettingType
{
public:
    template<typename... Args>
    StickySetting(Args&&... args)
        : SettingType(std::forward<Args>(args)...)
    {
        PreferencesResetHandler::Register(std::make_unique<ResetHandler>(*this));
    }

private:
    using ValueType = std::decay_t<decltype(std::declval<const SettingType&>().GetDefault())>;

    class ResetHandler final : public PreferencesResetHandler
    {
    public:
        explicit ResetHandler(SettingType& setting)
            : mSetting { setting }
        { }

        void BeforeReset() override
        {
            ValueType value;
            if (mSetting.Read(&value))
                mSaved = value;
        }

        void AfterReset() override
        {
            if (mSaved) {
                if (CurrentSettingsStore())
                    mSetting.Write(*mSaved);
                mSaved.reset();
            }
        }

    private:
        SettingType& mSetting;
        std::optional<ValueType> mSaved;
    };
};

void GetPreferencesFileVersion(int& major, int& minor, int& micro);
void SetPreferencesFileVersion(int major, int minor, int micro);

//! The key of the flag of a warning that the user may switch off
wxString WarningPreferencePath(const wxString& name);

extern StickySetting<BoolSetting> UpdatesCheckingDefaultSetting;
extern StickySetting<BoolSetting> AnonymousUsageInfoSetting;
extern StickySetting<StringSetting> InstanceIdSetting;

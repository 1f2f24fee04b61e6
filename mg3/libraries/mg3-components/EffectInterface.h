#pragma once

#include <memory>
#include <optional>

#include <wx/arrstr.h>

#include "ComponentInterface.h"
#include "EffectSettings.h"
#include "SampleFormat.h"
#include "SettingsVisitor.h"

class CommandParameters;
class EffectOutputs;
class EffectInstance;

using ManualPageID = wxString;
using FilePath = wxString;
using RegistryPaths = wxArrayString;

enum EffectType : int {
    EffectTypeNone = 0,
    EffectTypeHidden = 1,
    EffectTypeGenerate = 2,
    EffectTypeProcess = 3,
    EffectTypeAnalyze = 4,
    EffectTypeTool = 5,
};

enum ChannelName : int {
    ChannelNameEOL = -1,
    ChannelNameMono = 0,
    ChannelNameFrontLeft = 1,
    ChannelNameFrontRight = 2,
};
using ChannelNames = const ChannelName*;

//! The description of an effect
class EffectDefinitionInterface : public ComponentInterface
{
public:
    ~EffectDefinitionInterface() override;

    virtual EffectType GetType() const = 0;
    virtual EffectType GetClassification() const { return GetType(); }
    //! -1 for no group; built-in effects answer 0 to 9
    virtual int GetEffectGroup() const { return -1; }
    virtual EffectFamilySymbol GetFamily() const = 0;
    virtual bool IsInteractive() const = 0;
    virtual bool IsDefault() const = 0;
    //! 0: no real-time processing; higher levels support it
    virtual int RealtimeSupport() const = 0;
    virtual bool SupportsAutomation() const = 0;
    virtual bool ProcessesExistingAudio() const { return GetType() != EffectTypeGenerate; }
    virtual bool EnablesDebug() const { return false; }
    virtual ManualPageID ManualPage() const { return {}; }
    virtual FilePath HelpPage() const { return {}; }
    virtual bool IsHiddenFromMenus() const { return false; }
};

//! Produced and consumed by effect instances and the code that shows their state
class EffectInstanceMessage
{
public:
    virtual ~EffectInstanceMessage();
    virtual std::unique_ptr<EffectInstanceMessage> Clone() const = 0;
    virtual void Assign(EffectInstanceMessage&& source) = 0;
    virtual void Merge(EffectInstanceMessage&& source) = 0;
};

//! Engaged on success
using OptionalMessage = std::optional<std::unique_ptr<EffectInstanceMessage>>;

//! Makes, copies, visits, loads and saves an effect's settings
class EffectSettingsManager : public EffectDefinitionInterface
{
public:
    ~EffectSettingsManager() override;

    virtual EffectSettings MakeSettings() const;
    virtual bool CopySettingsContents(const EffectSettings& source, EffectSettings& target) const;
    virtual bool VisitSettings(SettingsVisitor& visitor, EffectSettings& settings) = 0;
    virtual bool VisitSettingsConst(ConstSettingsVisitor& visitor, const EffectSettings& settings) const = 0;
    virtual RegistryPaths GetFactoryPresets() const = 0;
    virtual OptionalMessage LoadUserPreset(const RegistryPath& name, EffectSettings& settings) const = 0;
    virtual bool SaveUserPreset(const RegistryPath& name, const EffectSettings& settings) const = 0;
    virtual OptionalMessage LoadFactoryPreset(int id, EffectSettings& settings) const = 0;
    virtual OptionalMessage LoadFactoryDefaultSettings(EffectSettings& settings) const = 0;
    virtual bool SaveSettingsToParameters(const EffectSettings& settings, CommandParameters& parameters) const;
    virtual bool LoadSettingsFromParameters(const CommandParameters& parameters, EffectSettings& settings) const;
    virtual std::unique_ptr<EffectOutputs> MakeOutputs() const;
};

class EffectInstanceFactory : public EffectSettingsManager
{
public:
    ~EffectInstanceFactory() override;
    virtual std::shared_ptr<EffectInstance> MakeInstance() const = 0;
};

//! Values an effect reports while it processes, copied to where they are shown
class EffectOutputs
{
public:
    virtual ~EffectOutputs();
    virtual std::unique_ptr<EffectOutputs> Clone() const = 0;
    virtual void Assign(EffectOutputs&& source) = 0;
};

//! One processing instance of an effect; numbered in order of creation, from 1
class EffectInstance : public std::enable_shared_from_this<EffectInstance>
{
public:
    using Message = EffectInstanceMessage;

    struct MessagePackage
    {
        EffectSettings& settings;
        Message* pMessage {};
    };

    //! What an instance may hand back after processing
    class Result
    {
    public:
        virtual ~Result();
    };

    EffectInstance();
    virtual ~EffectInstance();

    int GetInstanceNumber() const { return mInstanceNumber; }

    virtual size_t BlockSize() const = 0;
    virtual size_t ChangeBlockSize(size_t requested) = 0;
    virtual unsigned GetAudioInCount() const = 0;
    virtual unsigned GetAudioOutCount() const = 0;
    virtual bool RealtimeInitialize(EffectSettings& settings, double sampleRate);
    virtual bool RealtimeAddProcessor(
        EffectSettings& settings, EffectOutputs* pOutputs, unsigned numChannels, float sampleRate);
    virtual bool RealtimeSuspend();
    virtual bool RealtimeResume();
    virtual std::unique_ptr<Message> MakeMessage() const;
    virtual bool UsesMessages() const noexcept;
    virtual bool RealtimeProcessStart(MessagePackage& package);
    virtual size_t RealtimeProcess(size_t group, EffectSettings& settings, const float* const* inBuffers,
        float* const* outBuffers, size_t numSamples);
    virtual void RealtimeObserveInput(
        size_t group, EffectSettings& settings, const float* const* inBuffers, size_t numSamples);
    virtual bool RealtimeProcessEnd(EffectSettings& settings) noexcept;
    virtual bool RealtimeFinalize(EffectSettings& settings) noexcept;
    virtual const Result* GetOptionalResult() const;
    virtual sampleCount GetLatency(const EffectSettings& settings, double sampleRate) const;
    //! True: the output stage receives 32-bit float; false: 16-bit integers
    virtual bool OutputNeedsDither() const;
    virtual bool ProcessInitialize(EffectSettings& settings, double sampleRate, ChannelNames channelNames) = 0;
    virtual bool ProcessFinalize() noexcept = 0;
    virtual size_t ProcessBlock(
        EffectSettings& settings, const float* const* inBlock, float* const* outBlock, size_t blockLength)
        = 0;

private:
    const int mInstanceNumber;
};

//! Keeps the block size an instance was granted
class EffectInstanceWithBlockSize : public virtual EffectInstance
{
public:
    ~EffectInstanceWithBlockSize() override;
    size_t BlockSize() const override;
    size_t ChangeBlockSize(size_t requested) override;

protected:
    size_t mBlockSize { 0 };
};

//! Access to an effect's settings for user-interface code
class EffectSettingsAccess : public std::enable_shared_from_this<EffectSettingsAccess>
{
public:
    using Message = EffectInstanceMessage;

    virtual ~EffectSettingsAccess();
    virtual const EffectSettings& Get() = 0;
    virtual void Set(EffectSettings&& settings, std::unique_ptr<Message> pMessage = nullptr) = 0;
    virtual void Set(std::unique_ptr<Message> pMessage) = 0;
    virtual void Flush() = 0;
    virtual bool IsSameAs(const EffectSettingsAccess& other) const = 0;
    virtual size_t GetModificationCount() const;
};

//! Access over one settings object owned elsewhere, counting modifications
class SimpleEffectSettingsAccess final : public EffectSettingsAccess
{
public:
    explicit SimpleEffectSettingsAccess(EffectSettings& settings)
        : mSettings { settings }
    { }
    ~SimpleEffectSettingsAccess() override;
    const EffectSettings& Get() override;
    void Set(EffectSettings&& settings, std::unique_ptr<Message> pMessage = nullptr) override;
    void Set(std::unique_ptr<Message> pMessage) override;
    void Flush() override;
    bool IsSameAs(const EffectSettingsAccess& other) const override;
    size_t GetModificationCount() const override;

private:
    EffectSettings& mSettings;
    size_t mModificationCount { 0 };
};

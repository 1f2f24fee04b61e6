#include "EffectInterface.h"

namespace {
// Instances are made on one thread at a time.
int gInstanceCounter = 0;
} // namespace

EffectDefinitionInterface::~EffectDefinitionInterface() = default;
EffectInstanceMessage::~EffectInstanceMessage() = default;
EffectSettingsManager::~EffectSettingsManager() = default;
EffectInstanceFactory::~EffectInstanceFactory() = default;
EffectOutputs::~EffectOutputs() = default;
EffectInstance::Result::~Result() = default;

EffectSettings EffectSettingsManager::MakeSettings() const
{
    return {};
}

bool EffectSettingsManager::CopySettingsContents(const EffectSettings&, EffectSettings&) const
{
    return true;
}

bool EffectSettingsManager::SaveSettingsToParameters(const EffectSettings&, CommandParameters&) const
{
    return false;
}

bool EffectSettingsManager::LoadSettingsFromParameters(const CommandParameters&, EffectSettings&) const
{
    return false;
}

std::unique_ptr<EffectOutputs> EffectSettingsManager::MakeOutputs() const
{
    return nullptr;
}

EffectInstance::EffectInstance()
    : mInstanceNumber { ++gInstanceCounter }
{ }

EffectInstance::~EffectInstance() = default;

bool EffectInstance::RealtimeInitialize(EffectSettings&, double)
{
    return false;
}

bool EffectInstance::RealtimeAddProcessor(EffectSettings&, EffectOutputs*, unsigned, float)
{
    return true;
}

bool EffectInstance::RealtimeSuspend()
{
    return true;
}

bool EffectInstance::RealtimeResume()
{
    return true;
}

std::unique_ptr<EffectInstance::Message> EffectInstance::MakeMessage() const
{
    return nullptr;
}

bool EffectInstance::UsesMessages() const noexcept
{
    return false;
}

bool EffectInstance::RealtimeProcessStart(MessagePackage&)
{
    return true;
}

size_t EffectInstance::RealtimeProcess(size_t, EffectSettings&, const float* const*, float* const*, size_t)
{
    return 0;
}

void EffectInstance::RealtimeObserveInput(size_t, EffectSettings&, const float* const*, size_t)
{ }

bool EffectInstance::RealtimeProcessEnd(EffectSettings&) noexcept
{
    return true;
}

bool EffectInstance::RealtimeFinalize(EffectSettings&) noexcept
{
    return true;
}

const EffectInstance::Result* EffectInstance::GetOptionalResult() const
{
    return nullptr;
}

sampleCount EffectInstance::GetLatency(const EffectSettings&, double) const
{
    return 0;
}

bool EffectInstance::OutputNeedsDither() const
{
    return true;
}

EffectInstanceWithBlockSize::~EffectInstanceWithBlockSize() = default;

size_t EffectInstanceWithBlockSize::BlockSize() const
{
    return mBlockSize;
}

size_t EffectInstanceWithBlockSize::ChangeBlockSize(size_t requested)
{
    return mBlockSize = requested;
}

EffectSettingsAccess::~EffectSettingsAccess() = default;

size_t EffectSettingsAccess::GetModificationCount() const
{
    return 0;
}

SimpleEffectSettingsAccess::~SimpleEffectSettingsAccess() = default;

const EffectSettings& SimpleEffectSettingsAccess::Get()
{
    return mSettings;
}

void SimpleEffectSettingsAccess::Set(EffectSettings&& settings, std::unique_ptr<Message>)
{
    mSettings = std::move(settings);
    ++mModificationCount;
}

void SimpleEffectSettingsAccess::Set(std::unique_ptr<Message>)
{
    ++mModificationCount;
}

void SimpleEffectSettingsAccess::Flush()
{ }

bool SimpleEffectSettingsAccess::IsSameAs(const EffectSettingsAccess& other) const
{
    const auto simple = dynamic_cast<const SimpleEffectSettingsAccess*>(&other);
    return simple && &simple->mSettings == &mSettings;
}

size_t SimpleEffectSettingsAccess::GetModificationCount() const
{
    return mModificationCount;
}

#include "ProjectAudioIO.h"

#include <cmath>

#include "AudioIOBase.h"
#include "AudioIOExt.h"
#include "AudioIOListener.h"
#include "MarigoldProject.h"
#include "ProjectRate.h"

AudioIOListener::~AudioIOListener() = default;
AudioIOExt::~AudioIOExt() = default;

namespace {
std::vector<AudioIOExt::Factory>& ExtensionFactories()
{
    static std::vector<AudioIOExt::Factory> factories;
    return factories;
}

const MarigoldProject::AttachedObjects::RegisteredFactory sAudioIOKey { [](MarigoldProject& project) {
    return std::make_shared<ProjectAudioIO>(project);
} };
} // namespace

AudioIOExt::RegisteredFactory::RegisteredFactory(Factory factory)
{
    ExtensionFactories().push_back(std::move(factory));
}

AudioIOExt::RegisteredFactory::~RegisteredFactory()
{
    if (!ExtensionFactories().empty())
        ExtensionFactories().pop_back();
}

const std::vector<AudioIOExt::Factory>& AudioIOExt::Factories()
{
    return ExtensionFactories();
}

ProjectAudioIO& ProjectAudioIO::Get(MarigoldProject& project)
{
    return project.Get<ProjectAudioIO>(sAudioIOKey);
}

const ProjectAudioIO& ProjectAudioIO::Get(const MarigoldProject& project)
{
    return Get(const_cast<MarigoldProject&>(project));
}

ProjectAudioIO::ProjectAudioIO(MarigoldProject& project)
    : mProject(project)
{ }

ProjectAudioIO::~ProjectAudioIO() = default;

bool ProjectAudioIO::IsAudioActive() const
{
    auto audioIO = AudioIOBase::Get();
    return mAudioIOToken > 0 && audioIO && audioIO->IsStreamActive(mAudioIOToken);
}

void ProjectAudioIO::SetPlaybackMeter(const std::shared_ptr<IMeterSender>& meter)
{
    mPlaybackMeter = meter;
    if (auto audioIO = AudioIOBase::Get())
        audioIO->SetPlaybackMeter(mProject.shared_from_this(), mPlaybackMeter);
}

void ProjectAudioIO::SetCaptureMeter(const std::shared_ptr<IMeterSender>& meter)
{
    mCaptureMeter = meter;
    if (auto audioIO = AudioIOBase::Get())
        audioIO->SetCaptureMeter(mProject.shared_from_this(), mCaptureMeter);
}

void ProjectAudioIO::SetPlaySpeed(double speed)
{
    if (speed != mPlaySpeed || std::isnan(speed) || std::isnan(mPlaySpeed)) {
        mPlaySpeed = speed;
        Publish({});
    }
}

ProjectAudioIO::OptionsFactory& ProjectAudioIO::DefaultOptionsHook()
{
    static OptionsFactory hook { &ProjectAudioIO::DefaultOptionsFor };
    return hook;
}

ProjectAudioIO::EnvelopeFactory& ProjectAudioIO::EnvelopeHook()
{
    static EnvelopeFactory hook;
    return hook;
}

AudioIOStartStreamOptions ProjectAudioIO::GetDefaultOptions(MarigoldProject& project, bool newDefaults)
{
    if (auto& hook = DefaultOptionsHook())
        return hook(project, newDefaults);
    return {};
}

AudioIOStartStreamOptions ProjectAudioIO::DefaultOptionsFor(MarigoldProject& project, bool)
{
    auto& state = Get(project);
    AudioIOStartStreamOptions options;
    // shared_from_this throws bad_weak_ptr while the project is being destroyed.
    options.project = project.shared_from_this();
    options.rate = ProjectRate::Get(project).GetRate();
    options.captureMeter = state.mCaptureMeter;
    options.playbackMeter = state.mPlaybackMeter;
    if (auto& envelope = EnvelopeHook())
        options.envelope = envelope(project);
    return options;
}

#pragma once

#include <functional>

class Envelope;
class MarigoldProject;

namespace MixerOptions {

//! The envelope, if any, that warps the playback speed of a mix.
struct TimeWarp
{
    //! Answers the envelope that warps a project's playback; the time track installs it.
    struct DefaultWarp
    {
        using Function = std::function<const Envelope*(const MarigoldProject*)>;

        //! Installs a function; the one installed before comes back when the scope ends.
        class Scope
        {
        public:
            explicit Scope(Function function);
            ~Scope();
            Scope(const Scope&) = delete;
            Scope& operator=(const Scope&) = delete;

        private:
            Function mPrevious;
        };

        //! None when nothing is installed.
        static const Envelope* Call(const MarigoldProject* project);
    };

    //! Asks the installed default for the project's envelope.
    explicit TimeWarp(const MarigoldProject* project);
    explicit TimeWarp(const Envelope* e)
        : envelope(e)
    { }

    const Envelope* const envelope = nullptr;
};

} // namespace MixerOptions

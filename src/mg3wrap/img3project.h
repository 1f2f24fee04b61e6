#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brio/async/channel.h"
#include "brio/modularity/contextable.h"

#include "framework/global/io/path.h"
#include "framework/global/types/ret.h"

namespace mg::mg3 {
// The application's handle on one engine project of a window: opening, loading, saving and
// closing it, and its save state. Engine failures come back as Ret values, never as exceptions.
// Main thread. The owner calls close before it drops the handle.
class IMg3Project : public brio::modularity::Contextable
{
public:
    using brio::modularity::Contextable::Contextable;
    virtual ~IMg3Project() = default;

    // A new, empty project in a temporary file.
    virtual loom::Ret open() = 0;
    // With ignoreAutosave false an autosave record in the file wins over the saved document.
    virtual loom::Ret load(const loom::io::path_t& path, bool ignoreAutosave) = 0;
    virtual bool save(const loom::io::path_t& path) = 0;
    // Written with the project document on the next save.
    virtual void updateThumbnail(std::vector<uint8_t> data) = 0;
    virtual void close() = 0;

    // UTF-8; empty while the project is temporary.
    virtual std::string title() const = 0;
    virtual loom::io::path_t filePath() const = 0;
    virtual bool hasUnsavedChanges() const = 0;
    virtual void markAsSaved() = 0;
    virtual bool isRecovered() const = 0;
    virtual bool isTemporary() const = 0;
    virtual bool hasUnsavedRecoveryChanges() const = 0;
    virtual loom::Ret removeAutosaveData() = 0;

    // Every change of the undo history but a discard of old states.
    virtual brio::async::Notification projectChanged() const = 0;

    // The engine project, for the modules that work on it directly.
    virtual void* engineProjectPtr() const = 0;
};

using IMg3ProjectPtr = std::shared_ptr<IMg3Project>;
} // namespace mg::mg3

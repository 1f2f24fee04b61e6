#pragma once

#include "framework/global/iprocess.h"

namespace loom {
class Process : public IProcess
{
public:
    int execute(const std::string& program, const std::vector<std::string>& args) override;
    int execute(const std::string& program, const std::vector<std::string>& args, int timeoutMs) override;
    int execute(const std::string& program, const std::vector<std::string>& args, int timeoutMs,
        const std::function<bool()>& cancelled) override;

    bool startDetached(const std::string& program, const std::vector<std::string>& args) override;
};
} // namespace loom

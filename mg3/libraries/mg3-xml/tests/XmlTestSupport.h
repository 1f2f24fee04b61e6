#pragma once

#include "XMLTagHandler.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace xmltest {

namespace fs = std::filesystem;

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "xml-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& entry : fs::directory_iterator(path)) {
            result.push_back(entry.path().filename().string());
        }
        std::sort(result.begin(), result.end());
        return result;
    }
    fs::path path;
};

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

//! Records every event it receives; serves as the handler of every element it accepts.
class RecordingHandler : public XMLTagHandler
{
public:
    std::vector<std::string> events;
    std::set<std::string> refused;
    std::set<std::string> ignoredChildren;

    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override
    {
        std::string event = "<" + std::string(tag);
        for (const auto& [name, value] : attrs) {
            event += " " + std::string(name) + "=" + value.ToString();
        }
        events.push_back(event);
        return !refused.count(std::string(tag));
    }
    void HandleXMLEndTag(const std::string_view& tag) override { events.push_back("/" + std::string(tag)); }
    void HandleXMLContent(const std::string_view& content) override
    {
        events.push_back("'" + std::string(content) + "'");
    }
    XMLTagHandler* HandleXMLChild(const std::string_view& tag) override
    {
        return ignoredChildren.count(std::string(tag)) ? nullptr : this;
    }

    //! Joins consecutive text pieces, which the parser may split anywhere.
    std::vector<std::string> merged() const
    {
        std::vector<std::string> result;
        for (const auto& e : events) {
            if (!result.empty() && e.front() == '\'' && result.back().front() == '\'') {
                result.back() = result.back().substr(0, result.back().size() - 1) + e.substr(1);
            } else {
                result.push_back(e);
            }
        }
        return result;
    }
};

} // namespace xmltest

#pragma once

#include <string>
#include <string_view>

#include "framework/global/io/path.h"
#include "framework/global/types/ret.h"
#include "framework/global/types/string.h"
#include "framework/global/types/translation.h"

namespace mg::project {
// The project module's result codes, from 3000 up.
enum class ProjectErrorCode {
    CreateFailed = 3001,
    LoadException = 3005,
    DatabaseError = 3006,
    FileNotFound = 3007,
    AccessRestricted = 3008,
    WriteProtected = 3009,
};

// The code with its translated title and body naming the file ("title", "body" as UTF-8, "path"
// as a String); a plain success for 0.
inline loom::Ret makeProjectFileError(int code, const loom::io::path_t& path)
{
    if (code == 0) {
        return loom::make_ok();
    }
    const char* title = "Cannot read file %1";
    const char* body = "";
    switch (static_cast<ProjectErrorCode>(code)) {
    case ProjectErrorCode::LoadException:
        title = "Marigold exception occurred";
        body = "A Marigold exception occurred while trying to open the project file:\n\u201C%1\u201D";
        break;
    case ProjectErrorCode::DatabaseError:
        title = "Database error";
        body = "An error occurred while trying to access the project database.\nFailed to load project: \u201C%1\u201D";
        break;
    case ProjectErrorCode::FileNotFound:
        body = "The file:\n\u201C%1\u201D\nCannot be found or accessed at this location. If it\u2019s stored on an "
               "external or cloud drive, please verify that the drive is connected and syncing properly.";
        break;
    case ProjectErrorCode::AccessRestricted:
        title = "This file cannot be opened due to access restrictions";
        body = "To open this file:\n\u201C%1\u201D\nPlease check the file\u2019s properties and permissions, ensure "
               "it is not stored on a drive or folder with restricted access, or try running Marigold as an "
               "administrator.";
        break;
    case ProjectErrorCode::WriteProtected:
        title = "This file is write-protected and cannot be opened";
        body = "To open this file:\n\u201C%1\u201D\nPlease remove the write protection by checking the file\u2019s "
               "properties, ensuring it is not stored on a write-protected drive or folder, or by running "
               "Marigold as an administrator.";
        break;
    default:
        break;
    }
    const loom::String pathText = path.asString();
    const auto fill = [&pathText](const char* text) {
        if (!*text) {
            return std::string();
        }
        const loom::String translatedText = loom::translate("project", text);
        return (std::string_view(text).find("%1") == std::string_view::npos ? translatedText
                                                                               : translatedText.arg(pathText))
            .toStdString();
    };
    loom::Ret ret(code);
    ret.setData("title", fill(title));
    ret.setData("body", fill(body));
    ret.setData("path", pathText);
    return ret;
}
} // namespace mg::project

#include "fileuri.h"

#include <cstring>

#include "framework/global/io/fileinfo.h"

using namespace loom;

Uri loom::fileUri(const io::path_t& path)
{
    static const char KEPT[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.~/";
    static const char HEX[] = "0123456789ABCDEF";

    std::string absolute = io::absoluteFilePath(path).toStdString();
    for (char& c : absolute) {
        if (c == '\\') {
            c = '/';
        }
    }

    std::string encoded;
    encoded.reserve(absolute.size());
    for (const char c : absolute) {
        if (c != '\0' && std::strchr(KEPT, c)) {
            encoded.push_back(c);
        } else {
            const unsigned char byte = static_cast<unsigned char>(c);
            encoded.push_back('%');
            encoded.push_back(HEX[byte >> 4]);
            encoded.push_back(HEX[byte & 0xF]);
        }
    }
    return Uri("file", "://" + encoded);
}

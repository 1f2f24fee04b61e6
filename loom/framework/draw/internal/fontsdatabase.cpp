#include "fontsdatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

#include "brio/logger/log.h"

#include "framework/global/filesystemshortcuts.h"
#include "framework/global/io/file.h"
#include "framework/global/serialization/json.h"

using namespace loom;
using namespace loom::draw;

namespace {
int s_lastFontId = 0;

// Whether path, once "." and ".." and links are resolved, lies inside dir.
bool isInside(const QString& dir, const QString& path)
{
    const QFileInfo dirInfo(dir);
    const QString base = dirInfo.exists() ? dirInfo.canonicalFilePath() : QDir::cleanPath(dir);
    const QFileInfo info(path);
    const QString resolved = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(path);
    return resolved.startsWith(base + "/");
}
} // namespace

void FontsDatabase::setDefaultFont(Font::Type type, const FontDataKey& key)
{
    m_defaults[type] = key;
}

void FontsDatabase::insertSubstitution(const String& familyName, const String& substituteName)
{
    QFont::insertSubstitution(familyName.toQString(), substituteName.toQString());
}

int FontsDatabase::addFont(const FontDataKey& key, const io::path_t& path)
{
    ++s_lastFontId;
    m_fonts.push_back(FontInfo { s_lastFontId, key, path });
    QFontDatabase::addApplicationFont(path.asQString());
    return s_lastFontId;
}

const FontsDatabase::FontInfo& FontsDatabase::font(const FontDataKey& key) const
{
    for (const FontInfo& fi : m_fonts) {
        if (fi.key == key) {
            return fi;
        }
    }
    static const FontInfo none;
    return none;
}

const FontDataKey& FontsDatabase::defaultFont(Font::Type type) const
{
    auto it = m_defaults.find(type);
    if (it == m_defaults.end()) {
        it = m_defaults.find(Font::Default);
    }
    IF_ASSERT_FAILED(it != m_defaults.end())
    {
        static const FontDataKey empty;
        return empty;
    }
    return it->second;
}

FontDataKey FontsDatabase::actualFont(const FontDataKey& requireKey, Font::Type type) const
{
    const FontInfo& fi = font(requireKey);
    if (!fi.path.empty() && io::File::pathExists(fi.path)) {
        return requireKey;
    }
    const FontDataKey& def = defaultFont(type);
    LOGW() << "not found required font: " << requireKey.family.toStdString()
           << ", will be using default: " << def.family.toStdString();
    return def;
}

std::vector<FontDataKey> FontsDatabase::fallbackFonts(Font::Type type) const
{
    auto it = m_fallbacks.find(type);
    return it == m_fallbacks.end() ? std::vector<FontDataKey>() : it->second;
}

FontData FontsDatabase::fontData(const FontDataKey& requireKey, Font::Type type) const
{
    const FontDataKey actual = actualFont(requireKey, type);
    const io::path_t path = font(actual).path;
    IF_ASSERT_FAILED(io::File::pathExists(path))
    {
        return FontData();
    }
    ByteArray bytes;
    if (!io::File::loadBytes(path, bytes)) {
        LOGE() << "failed open font file: " << path;
        return FontData();
    }
    return FontData { actual, bytes };
}

io::path_t FontsDatabase::fontPath(const FontDataKey& requireKey, Font::Type type) const
{
    const FontDataKey actual = actualFont(requireKey, type);
    const io::path_t path = font(actual).path;
    if (!io::File::pathExists(path)) {
        LOGE() << "not exists font: " << path;
        ASSERT_X(io::File::pathExists(path));
        return io::path_t();
    }
    return path;
}

void FontsDatabase::addAdditionalFonts(const io::path_t& path)
{
    const io::path_t listPath = path + "/fontslist.json";
    ByteArray bytes;
    if (!io::File::loadBytes(listPath, bytes)) {
        LOGE() << "failed open file: " << listPath;
        return;
    }
    // The folder itself made absolute (the service's absolutePath would give the folder's parent).
    const std::shared_ptr<io::IFileSystem>& fs = globalFileSystem();
    const std::string base = (fs ? fs->absoluteFilePath(path) : path).toStdString() + "/";

    std::string err;
    const JsonDoc doc = JsonDoc::parse(bytes, &err);
    if (!err.empty()) {
        LOGE() << "failed parse: " << listPath;
        return;
    }
    if (!doc.isArray()) {
        return;
    }
    const JsonArray fonts = doc.rootArray();
    for (size_t i = 0; i < fonts.size(); ++i) {
        const JsonObject obj(fonts.item(i));
        const std::string file = obj.lookup("file").asStdString();
        const String family = obj.lookup("family").asString();
        if (file.empty() || family.isEmpty()) {
            continue;
        }
        const std::string fontPath = base + file;
        if (!isInside(QString::fromStdString(base), QString::fromStdString(fontPath))) {
            LOGE() << "font file outside the fonts folder refused: " << file;
            continue;
        }
        const FontDataKey key { family, obj.lookup("bold").asBool(), obj.lookup("italic").asBool() };
        addFont(key, fontPath);
        m_fallbacks[3].push_back(key);
    }
}

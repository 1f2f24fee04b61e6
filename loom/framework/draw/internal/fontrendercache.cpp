#include "fontrendercache.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string_view>

#include "brio/logger/log.h"

#include "framework/global/filesystemshortcuts.h"
#include "framework/global/io/file.h"
#include "framework/global/types/numbers.h"

using namespace loom;
using namespace loom::draw;

namespace {
constexpr std::string_view ESCAPED = "%/\\.[]|";

std::string escapeFamily(const std::string& family)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(family.size());
    for (char c : family) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (ESCAPED.find(c) != std::string_view::npos || u < 0x20) {
            out.push_back('%');
            out.push_back(DIGITS[u >> 4]);
            out.push_back(DIGITS[u & 0xF]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = numbers::hexDigitValue(text[i + 1]);
            const int low = numbers::hexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t pos = text.find(sep, start);
        parts.push_back(text.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos) {
            break;
        }
        start = pos + 1;
    }
    return parts;
}

} // namespace

std::string FontRenderCache::cacheKey(const FaceKey& key, glyph_idx_t glyph)
{
    return escapeFamily(key.dataKey.family.toStdString()) + "_" + std::to_string(glyph) + "_"
        + (key.dataKey.bold ? "1" : "0") + "_" + (key.dataKey.italic ? "1" : "0") + "_" + std::to_string(key.pixelSize);
}

std::string FontRenderCache::formatNumber(double value)
{
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s.setf(std::ios::scientific, std::ios::floatfield);
    s.precision(17);
    s << value;
    return s.str();
}

std::string FontRenderCache::fileName(const FaceKey& key, glyph_idx_t glyph, const GlyphImage& image)
{
    return cacheKey(key, glyph) + "_[" + std::to_string(image.width) + "|" + std::to_string(image.height) + "|"
        + formatNumber(image.rect.x()) + "|" + formatNumber(image.rect.y()) + "|" + formatNumber(image.rect.width())
        + "|" + formatNumber(image.rect.height()) + "|" + formatNumber(static_cast<double>(image.param)) + "].sdf";
}

io::path_t FontRenderCache::revisionFilePath() const
{
    return io::joinPath(m_cacheDir, "revision");
}

void FontRenderCache::init()
{
    m_images.clear();
    m_cacheInfo.clear();
    m_cacheInfoLoaded = false;
    if (m_cacheDir.empty()) {
        return;
    }
    makePathThroughFileSystem(m_cacheDir);
    updateCacheRevision();
}

void FontRenderCache::configure(const io::path_t& cacheDir, const std::string& revision)
{
    m_cacheDir = cacheDir;
    m_revision = revision;
    init();
}

void FontRenderCache::updateCacheRevision()
{
    if (m_revision.empty()) {
        return;
    }
    const io::path_t revisionPath = revisionFilePath();
    ByteArray current;
    const bool upToDate = io::File::pathExists(revisionPath) && io::File::loadBytes(revisionPath, current)
        && current == ByteArray(m_revision.data(), m_revision.size());
    if (!upToDate) {
        const RetVal<io::paths_t> files = scanFilesThroughFileSystem(m_cacheDir, {}, io::ScanMode::FilesInCurrentDir);
        if (!files.ret) {
            LOGE() << "failed scan font render cache dir: " << m_cacheDir << ", error: " << files.ret.text();
            return;
        }
        bool removedAll = true;
        for (const io::path_t& file : files.val) {
            if (!io::File::removePath(file)) {
                LOGE() << "failed remove font render cache file: " << file;
                removedAll = false;
            }
        }
        m_cacheInfo.clear();
        m_cacheInfoLoaded = false;
        if (!removedAll) {
            return;
        }
    }
    if (!io::File::storeBytes(revisionPath, ByteArray(m_revision.data(), m_revision.size()))) {
        LOGE() << "failed write cache revision file: " << revisionPath;
    }
}

void FontRenderCache::store(const FaceKey& key, glyph_idx_t glyph, const GlyphImage& image)
{
    m_images[key][glyph] = image;
    if (m_cacheDir.empty()) {
        return;
    }
    const io::path_t path = io::joinPath(m_cacheDir, fileName(key, glyph, image));
    if (!io::File::storeBytes(path, image.data)) {
        LOGE() << "failed open to write file: " << path;
    }
}

GlyphImage FontRenderCache::load(const FaceKey& key, glyph_idx_t glyph)
{
    auto faceIt = m_images.find(key);
    if (faceIt != m_images.end()) {
        auto it = faceIt->second.find(glyph);
        if (it != faceIt->second.end()) {
            return it->second;
        }
    }
    if (!m_cacheInfoLoaded) {
        if (!m_cacheDir.empty()) {
            loadCachedInfo(m_cacheInfo, m_cacheDir);
        }
        m_cacheInfoLoaded = true;
    }
    auto infoIt = m_cacheInfo.find(unescape(cacheKey(key, glyph)));
    if (infoIt == m_cacheInfo.end()) {
        return GlyphImage();
    }
    const CacheInfo& info = infoIt->second;
    ByteArray bytes;
    if (!io::File::loadBytes(info.path, bytes)) {
        LOGE() << "failed read file: " << info.path;
        return GlyphImage();
    }
    GlyphImage image;
    image.data = bytes;
    image.rect = info.rect;
    image.width = info.firstValue;
    image.height = info.secondValue;
    image.param = info.floatValue;
    image.dataHash = std::hash<std::string_view>()(std::string_view(bytes.constChar(), bytes.size()));
    m_images[key][glyph] = image;
    return image;
}

void FontRenderCache::loadCachedInfo(CacheInfoMap& info, const io::path_t& dir) const
{
    const RetVal<io::paths_t> files = scanFilesThroughFileSystem(dir, {}, io::ScanMode::FilesInCurrentDir);
    for (const io::path_t& file : files.val) {
        const std::string& text = file.toStdString();
        const size_t slash = text.rfind('/');
        std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos) {
            name.resize(dot);
        }
        const size_t open = name.find('[');
        const size_t close = name.find(']');
        if (open == std::string::npos || close == std::string::npos || open == 0 || close < open) {
            continue;
        }
        const std::string key = name.substr(0, open - 1);
        const std::vector<std::string> values = split(name.substr(open + 1, close - open - 1), '|');
        if (values.size() != 7) {
            LOGW() << "failed parse font render cache info from file: " << file;
            continue;
        }
        bool ok = true;
        long ints[2] = { 0, 0 };
        for (int i = 0; i < 2 && ok; ++i) {
            bool parsed = false;
            ints[i] = numbers::parseLong(values[i], &parsed, 10);
            ok = parsed && ints[i] >= 0 && ints[i] <= INT32_MAX;
        }
        double reals[5] = { 0, 0, 0, 0, 0 };
        for (int i = 0; i < 5 && ok; ++i) {
            bool parsed = false;
            reals[i] = numbers::parseDouble(values[2 + i], &parsed);
            ok = parsed;
        }
        if (!ok) {
            LOGW() << "failed parse font render cache info from file: " << file;
            continue;
        }
        CacheInfo ci;
        ci.path = file;
        ci.firstValue = static_cast<int32_t>(ints[0]);
        ci.secondValue = static_cast<int32_t>(ints[1]);
        // RectF stores a non-finite value as 0.
        ci.rect = RectF(reals[0], reals[1], reals[2], reals[3]);
        const double param = reals[4];
        ci.floatValue = std::isfinite(param) && std::abs(param) <= 3.4e38 ? static_cast<float>(param) : 0.0f;
        info[unescape(key)] = ci;
    }
}

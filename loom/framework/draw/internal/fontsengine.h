#pragma once

#include <functional>
#include <vector>

#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/draw/ifontsdatabase.h"
#include "framework/draw/ifontsengine.h"

#include "fontfaceft.h"
#include "fontrendercache.h"

namespace loom::draw {
// Resolves each font to a main face and fallback faces from the fonts database, loads each face file once and
// keeps faces and resolutions for its whole life.
class FontsEngine : public IFontsEngine, public brio::modularity::Contextable
{
public:
    struct RequireFace
    {
        IFontFace* face = nullptr;
        std::vector<IFontFace*> fallbacks;
        FaceKey key;
    };

    struct FaceRun
    {
        const char32_t* start = nullptr;
        int count = 0;
        IFontFace* face = nullptr;
    };

    using FaceFactory = std::function<IFontFace*(const io::path_t& path)>;

    explicit FontsEngine(const brio::modularity::ContextPtr& ctx = nullptr);
    ~FontsEngine() override;

    void init();

    void configureRenderCache(const io::path_t& cacheDir, const std::string& revision) override;

    double lineSpacing(const Font& f) const override;
    double xHeight(const Font& f) const override;
    double height(const Font& f) const override;
    double capHeight(const Font& f) const override;
    double ascent(const Font& f) const override;
    double descent(const Font& f) const override;

    bool inFont(const Font& f, char32_t ucs4) const override;

    double horizontalAdvance(const Font& f, const char32_t& ucs4) const override;
    double horizontalAdvance(const Font& f, const std::u32string& text) const override;

    RectF boundingRect(const Font& f, const char32_t& ucs4) const override;
    RectF boundingRect(const Font& f, const std::u32string& text) const override;
    RectF tightBoundingRect(const Font& f, const std::u32string& text) const override;

    std::vector<GlyphImage> render(const Font& f, const std::u32string& text) const override;

    RequireFace* fontFace(const Font& f, bool symbolMode = false) const;

    static FaceKey requestKey(const Font& f);
    static std::vector<FaceRun> splitTextByFaces(const RequireFace* rf, const char32_t* text, int count);
    static RectF bboxToRect(const GlyphBox& box, double scale);
    static double pixelScale(const RequireFace* rf);
    static bool loadMode(const RequireFace* rf);

    void setFaceFactory(const FaceFactory& factory);

private:
    IFontFace* createFontFace(const io::path_t& path) const;
    IFontFace* findLoaded(const FontDataKey& dataKey, int pixelSize, bool symbolMode) const;
    // The file is the one the database gives for pathKey; the face is keyed by dataKey.
    IFontFace* loadFace(
        const FontDataKey& pathKey, const FontDataKey& dataKey, const FaceKey& request, bool symbolMode) const;
    RequireFace* mainFace(const Font& f) const;
    // The runs of text that are measured: runs without a face that hold only line breaks are left out.
    std::vector<FaceRun> measuredRuns(const RequireFace* rf, const std::u32string& text) const;

    brio::modularity::GlobalInject<IFontsDatabase> fontsDatabase;

    mutable std::vector<IFontFace*> m_loadedFaces;
    mutable std::vector<RequireFace*> m_requiredFaces;
    FontRenderCache m_renderCache;
    FaceFactory m_faceFactory;
};
} // namespace loom::draw

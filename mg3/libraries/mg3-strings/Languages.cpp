#include "Languages.h"

#include "CodeConversions.h"
#include "NumberDisplay.h"

#include <algorithm>
#include <clocale>
#include <map>
#include <memory>
#include <unordered_map>

#include <wx/debug.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

namespace Languages {

namespace {
// Each language's name for itself, in its own script.
constexpr const char* nativeNames[] = {
    "af Afrikaans",
    "ar \u0627\u0644\u0639\u0631\u0628\u064a\u0629",
    "be \u0411\u0435\u043b\u0430\u0440\u0443\u0441\u043a\u0430\u044f",
    "bg \u0411\u044a\u043b\u0433\u0430\u0440\u0441\u043a\u0438",
    "bn \u09ac\u09be\u0982\u09b2\u09be",
    "bs Bosanski",
    "ca Catal\u00e0",
    "ca_ES@valencia Valenci\u00e0",
    "co Corsu",
    "cs \u010ce\u0161tina",
    "cy Cymraeg",
    "da Dansk",
    "de Deutsch",
    "el \u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac",
    "en English",
    "es Espa\u00f1ol",
    "eu Euskara",
    "eu_ES Euskara (Espainiako)",
    "fa \u0641\u0627\u0631\u0633\u06cc",
    "fi Suomi",
    "fr Fran\u00e7ais",
    "ga Gaeilge",
    "gl Galego",
    "he \u05e2\u05d1\u05e8\u05d9\u05ea",
    "hi \u0939\u093f\u0928\u094d\u0926\u0940",
    "hr Hrvatski",
    "hu Magyar",
    "hy \u0540\u0561\u0575\u0565\u0580\u0565\u0576",
    "id Bahasa Indonesia",
    "it Italiano",
    "ja \u65e5\u672c\u8a9e",
    "ka \u10e5\u10d0\u10e0\u10d7\u10e3\u10da\u10d8",
    "km \u1781\u17d2\u1798\u17c2\u179a",
    "ko \ud55c\uad6d\uc5b4",
    "lt Lietuvi\u0173",
    "mk \u041c\u0430\u043a\u0435\u0434\u043e\u043d\u0441\u043a\u0438",
    "mr \u092e\u0930\u093e\u0920\u0940",
    "my \u1019\u103c\u1014\u103a\u1019\u102c\u1005\u102c",
    "nb Norsk",
    "nl Nederlands",
    "oc Occitan",
    "pl Polski",
    "pt Portugu\u00eas",
    "pt_BR Portugu\u00eas (Brasil)",
    "ro Rom\u00e2n\u0103",
    "ru \u0420\u0443\u0441\u0441\u043a\u0438\u0439",
    "sk Sloven\u010dina",
    "sl Sloven\u0161\u010dina",
    "sr_RS \u0421\u0440\u043f\u0441\u043a\u0438",
    "sr_RS@latin Srpski",
    "sv Svenska",
    "ta \u0ba4\u0bae\u0bbf\u0bb4\u0bcd",
    "tg \u0422\u043e\u04b7\u0438\u043a\u04e3",
    "tr T\u00fcrk\u00e7e",
    "uk \u0423\u043a\u0440\u0430\u0457\u043d\u0441\u044c\u043a\u0430",
    "vi Ti\u1ebfng Vi\u1ec7t",
    "zh_CN \u4e2d\u6587\uff08\u7b80\u4f53\uff09",
    "zh_TW \u4e2d\u6587\uff08\u7e41\u9ad4\uff09",
};
static_assert(std::size(nativeNames) == 58);

// Main thread only.
std::unique_ptr<wxLocale> currentLocale;
wxString currentLocaleName;

const wxLanguageInfo* findLanguage(const wxString& code)
{
    return wxLocale::FindLanguageInfo(code);
}
} // namespace

void FindLanguageFiles(const wxString& pattern, const FilePaths& pathList, FilePaths& results)
{
    for (const wxString& directory : pathList) {
        const wxFileName full(directory + wxFILE_SEP_PATH + pattern);
        const wxString folder = full.GetPath();
        if (!wxDir::Exists(folder)) {
            continue;
        }
        wxDir dir(folder);
        if (!dir.IsOpened()) {
            continue;
        }
        wxString name;
        for (bool found = dir.GetFirst(&name, full.GetFullName(), wxDIR_FILES); found; found = dir.GetNext(&name)) {
            results.Add(folder + wxFILE_SEP_PATH + name);
        }
    }
}

bool TranslationExists(const FilePaths& pathList, const wxString& code)
{
    FilePaths results;
    FindLanguageFiles(code + "/marigold.mo", pathList, results);
    FindLanguageFiles(code + "/LC_MESSAGES/marigold.mo", pathList, results);
    return !results.empty();
}

void GetLanguages(FilePaths pathList, wxArrayString& codes, TranslatableStrings& names)
{
    std::map<wxString, TranslatableString> nativeNameOf;
    for (const char* row : nativeNames) {
        const wxString decoded = WxStringFromUtf8(row);
        const int space = decoded.Find(' ');
        nativeNameOf.emplace(decoded.Left(space), TranslatableString::Verbatim(decoded.Mid(space + 1)));
    }

    wxFileName installed(wxStandardPaths::Get().GetInstallPrefix() + "/share/locale", wxString());
    installed.Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    const wxString installedLocales = installed.GetPath();
    if (pathList.Index(installedLocales) == wxNOT_FOUND) {
        pathList.Add(installedLocales);
    }

    wxArrayString acceptedCodes;
    TranslatableStrings acceptedNames;
    std::unordered_map<std::wstring, TranslatableString> recorded;
    auto accept = [&](const wxString& code, const TranslatableString& name) {
        acceptedCodes.Add(code);
        acceptedNames.push_back(name);
        recorded[WideFromWxString(code)] = name;
    };

    for (const auto& [tableCode, tableName] : nativeNameOf) {
        const wxLanguageInfo* info = findLanguage(tableCode);
        if (!info) {
            wxFAIL_COND_MSG("info != __null", "language of the name table unknown to the locale database");
            continue;
        }
        const wxString fullCode = info->CanonicalName;
        if (fullCode.length() < 2) {
            continue;
        }
        wxString code = fullCode.Left(2);
        TranslatableString name = TranslatableString::Verbatim(info->Description);
        if (auto found = nativeNameOf.find(code); found != nativeNameOf.end()) {
            name = found->second;
        }
        if (auto found = nativeNameOf.find(fullCode); found != nativeNameOf.end()) {
            name = found->second;
        }
        if (TranslationExists(pathList, fullCode)) {
            code = fullCode;
        }
        if (auto found = recorded.find(WideFromWxString(code)); found != recorded.end() && !found->second.isEmpty()) {
            continue;
        }
        if (TranslationExists(pathList, code) || code == "en") {
            accept(code, name);
        }
    }

    if (TranslationExists(pathList, "en-simple")) {
        accept("en-simple", TranslatableString("strings", "Simplified"));
    }

    std::vector<std::pair<QString, size_t>> order;
    for (size_t i = 0; i < acceptedNames.size(); ++i) {
        order.emplace_back(acceptedNames[i].translation(), i);
    }
    std::stable_sort(order.begin(), order.end(),
        [](const auto& a, const auto& b) { return QString::compare(a.first, b.first) < 0; });

    codes.Add("System");
    names.push_back(TranslatableString("strings", "System"));
    for (const auto& [shown, index] : order) {
        codes.Add(acceptedCodes[index]);
        names.push_back(acceptedNames[index]);
    }
}

wxString SystemLanguageCode(const FilePaths& pathList)
{
    wxArrayString codes;
    TranslatableStrings names;
    GetLanguages(pathList, codes, names);

    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(wxLocale::GetSystemLanguage());
    if (!info) {
        return "en";
    }
    const wxString fullCode = info->CanonicalName;
    if (fullCode.length() < 2) {
        return "en";
    }
    const wxString code = fullCode.Left(2);
    for (const wxString& entry : codes) {
        if (entry == fullCode) {
            return fullCode;
        }
        if (entry == code) {
            return code;
        }
    }
    return "en";
}

wxString SetLanguage(const FilePaths& pathList, const wxString& language)
{
    wxString result = language;
    currentLocale.reset();

    const wxLanguageInfo* info = nullptr;
    if (!language.empty() && language != "System") {
        info = findLanguage(language);
    }
    if (!info) {
        result = SystemLanguageCode(pathList);
        info = findLanguage(result);
        if (!info) {
            return result;
        }
    }

    currentLocale = std::make_unique<wxLocale>(info->Language);
    for (const wxString& path : pathList) {
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(path);
    }
    currentLocale->AddCatalog("wxstd");
    currentLocale->AddCatalog("marigold");

    NumberDisplay::Initialize();

    const char* name = std::setlocale(LC_ALL, nullptr);
    currentLocaleName = name ? wxString(name) : wxString();
    return result;
}

wxString CurrentLocaleSysName()
{
    return currentLocale ? currentLocale->GetSysName() : wxString();
}

wxString CurrentLocaleShortName()
{
    return currentLocale ? currentLocale->GetCanonicalName() : wxString();
}

wxString CurrentLocaleName()
{
    return currentLocaleName;
}

} // namespace Languages

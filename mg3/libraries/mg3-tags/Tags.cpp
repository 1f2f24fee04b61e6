#include "Tags.h"

#include "BasicSettings.h"
#include "MarigoldProject.h"
#include "Prefs.h"
#include "StandardDirs.h"
#include "XMLMethodRegistry.h"
#include "XMLWriter.h"

#include <algorithm>
#include <typeindex>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textfile.h>

namespace {

const wxChar* const StandardGenres[] = { wxT("Blues"), wxT("Classic Rock"), wxT("Country"), wxT("Dance"),
    wxT("Disco"), wxT("Funk"), wxT("Grunge"), wxT("Hip-Hop"), wxT("Jazz"), wxT("Metal"), wxT("New Age"),
    wxT("Oldies"), wxT("Other"), wxT("Pop"), wxT("R&B"), wxT("Rap"), wxT("Reggae"), wxT("Rock"), wxT("Techno"),
    wxT("Industrial"), wxT("Alternative"), wxT("Ska"), wxT("Death Metal"), wxT("Pranks"), wxT("Soundtrack"),
    wxT("Euro-Techno"), wxT("Ambient"), wxT("Trip-Hop"), wxT("Vocal"), wxT("Jazz+Funk"), wxT("Fusion"),
    wxT("Trance"), wxT("Classical"), wxT("Instrumental"), wxT("Acid"), wxT("House"), wxT("Game"),
    wxT("Sound Clip"), wxT("Gospel"), wxT("Noise"), wxT("Alt. Rock"), wxT("Bass"), wxT("Soul"), wxT("Punk"),
    wxT("Space"), wxT("Meditative"), wxT("Instrumental Pop"), wxT("Instrumental Rock"), wxT("Ethnic"),
    wxT("Gothic"), wxT("Darkwave"), wxT("Techno-Industrial"), wxT("Electronic"), wxT("Pop-Folk"),
    wxT("Eurodance"), wxT("Dream"), wxT("Southern Rock"), wxT("Comedy"), wxT("Cult"), wxT("Gangsta Rap"),
    wxT("Top 40"), wxT("Christian Rap"), wxT("Pop/Funk"), wxT("Jungle"), wxT("Native American"), wxT("Cabaret"),
    wxT("New Wave"), wxT("Psychedelic"), wxT("Rave"), wxT("Showtunes"), wxT("Trailer"), wxT("Lo-Fi"),
    wxT("Tribal"), wxT("Acid Punk"), wxT("Acid Jazz"), wxT("Polka"), wxT("Retro"), wxT("Musical"),
    wxT("Rock & Roll"), wxT("Hard Rock"), wxT("Folk"), wxT("Folk/Rock"), wxT("National Folk"), wxT("Swing"),
    wxT("Fast-Fusion"), wxT("Bebob"), wxT("Latin"), wxT("Revival"), wxT("Celtic"), wxT("Bluegrass"),
    wxT("Avantgarde"), wxT("Gothic Rock"), wxT("Progressive Rock"), wxT("Psychedelic Rock"), wxT("Symphonic Rock"),
    wxT("Slow Rock"), wxT("Big Band"), wxT("Chorus"), wxT("Easy Listening"), wxT("Acoustic"), wxT("Humour"),
    wxT("Speech"), wxT("Chanson"), wxT("Opera"), wxT("Chamber Music"), wxT("Sonata"), wxT("Symphony"),
    wxT("Booty Bass"), wxT("Primus"), wxT("Porn Groove"), wxT("Satire"), wxT("Slow Jam"), wxT("Club"),
    wxT("Tango"), wxT("Samba"), wxT("Folklore"), wxT("Ballad"), wxT("Power Ballad"), wxT("Rhythmic Soul"),
    wxT("Freestyle"), wxT("Duet"), wxT("Punk Rock"), wxT("Drum Solo"), wxT("A Cappella"), wxT("Euro-House"),
    wxT("Dance Hall"), wxT("Goa"), wxT("Drum & Bass"), wxT("Club-House"), wxT("Hardcore"), wxT("Terror"),
    wxT("Indie"), wxT("BritPop"), wxT("Offensive"), wxT("Polsk Punk"), wxT("Beat"), wxT("Christian Gangsta Rap"),
    wxT("Heavy Metal"), wxT("Black Metal"), wxT("Crossover"), wxT("Contemporary Christian"),
    wxT("Christian Rock"), wxT("Merengue"), wxT("Salsa"), wxT("Thrash Metal"), wxT("Anime"), wxT("JPop"),
    wxT("Synthpop") };
constexpr int StandardGenreCount = static_cast<int>(std::size(StandardGenres));
static_assert(StandardGenreCount == 148);
constexpr int NoStandardGenre = 255;

const MarigoldProject::AttachedObjects::RegisteredFactory key { [](MarigoldProject&) {
    return std::make_shared<Tags>();
} };

XMLMethodRegistry<MarigoldProject>::ObjectReaderEntry readerEntry { "tags",
    [](MarigoldProject& project) -> XMLTagHandler* { return &Tags::Get(project); } };

XMLMethodRegistry<MarigoldProject>::ObjectWriterEntry writerEntry { [](const MarigoldProject& project,
                                                                        XMLWriter& xmlFile) {
    Tags::Get(project).WriteXML(xmlFile);
} };

// The state shares the current object: a later Set leaves it to the states that hold it
UndoStateExtensionRegistry::Entry undoEntry { typeid(Tags), [](MarigoldProject& project) {
    return Tags::Get(project).shared_from_this();
} };

bool IsAscii(const wxString& name)
{
    return std::all_of(name.begin(), name.end(), [](wxUniChar c) { return c.GetValue() < 128; });
}

} // namespace

Tags& Tags::Get(MarigoldProject& project)
{
    return project.Get<Tags>(key);
}

const Tags& Tags::Get(const MarigoldProject& project)
{
    return Get(const_cast<MarigoldProject&>(project));
}

Tags& Tags::Set(MarigoldProject& project, const std::shared_ptr<Tags>& tags)
{
    project.Assign(key, tags);
    return *tags;
}

Tags::Tags()
{
    LoadDefaultTags();
    LoadUserGenres();
}

Tags::Tags(Empty) { }

Tags::~Tags() = default;

std::shared_ptr<Tags> Tags::Clone() const
{
    auto result = std::make_shared<Tags>(Empty {});
    *result = *this;
    return result;
}

Tags& Tags::operator=(const Tags& other)
{
    mXref = other.mXref;
    mMap = other.mMap;
    mGenres = other.mGenres;
    return *this;
}

bool Tags::operator==(const Tags& other) const
{
    return mXref == other.mXref && mMap == other.mMap && mGenres == other.mGenres;
}

void Tags::Clear()
{
    mXref.clear();
    mMap.clear();
}

bool Tags::HasTag(const wxString& name) const
{
    return mXref.find(name.Upper()) != mXref.end();
}

wxString Tags::GetTag(const wxString& name) const
{
    const auto found = mXref.find(name.Upper());
    if (found == mXref.end())
        return {};
    const auto value = mMap.find(found->second);
    return value == mMap.end() ? wxString {} : value->second;
}

void Tags::SetTag(const wxString& name, const wxString& value, bool special)
{
    if (name.empty())
        return;
    if (!IsAscii(name)) {
        wxLogError(wxT("Tag rejected (Non-ascii character in name)"));
        return;
    }
    const wxString key = name.Upper();
    const auto found = mXref.find(key);
    if (value.empty() && special) {
        if (found != mXref.end()) {
            mMap.erase(found->second);
            mXref.erase(found);
        }
        return;
    }
    if (found == mXref.end()) {
        mXref[key] = name;
        mMap[name] = value;
    } else if (found->second != name) {
        // Only the letter case differs: the latest one is kept
        mMap[name] = value;
        mMap.erase(found->second);
        found->second = name;
    } else
        mMap[name] = value;
}

void Tags::SetTag(const wxString& name, int value)
{
    SetTag(name, wxString::Format(wxT("%d"), value));
}

void Tags::MergeFrom(const Tags& other)
{
    for (const auto& [name, value] : other.mMap)
        SetTag(name, value);
}

bool Tags::IsBlank() const
{
    return !HasTag(wxT("TITLE")) && !HasTag(wxT("ARTIST")) && !HasTag(wxT("ALBUM"));
}

wxString Tags::StandardGenre(int number)
{
    if (number < 0 || number >= StandardGenreCount)
        return {};
    return StandardGenres[number];
}

int Tags::StandardGenreIndex(const wxString& name)
{
    for (int i = 0; i < StandardGenreCount; ++i) {
        if (name.CmpNoCase(StandardGenres[i]) == 0)
            return i;
    }
    return NoStandardGenre;
}

wxString Tags::UserGenre(int index) const
{
    if (index < 0 || index >= UserGenreCount())
        return {};
    return mGenres[static_cast<size_t>(index)];
}

void Tags::ResetUserGenres()
{
    mGenres.assign(std::begin(StandardGenres), std::end(StandardGenres));
}

void Tags::LoadUserGenres()
{
    const wxString path = wxFileName(StandardDirs::DataDirectory(), wxT("genres.txt")).GetFullPath();
    wxTextFile file;
    if (!wxFileName::FileExists(path) || !file.Open(path)) {
        ResetUserGenres();
        return;
    }
    mGenres.clear();
    for (size_t i = 0; i < file.GetLineCount(); ++i)
        mGenres.push_back(file.GetLine(i));
}

void Tags::LoadDefaultTags()
{
    const auto settings = CurrentSettingsStore();
    if (!settings)
        return;
    auto scope = settings->EnterGroup(wxT("/Tags"));
    for (const auto& name : settings->GetChildKeys()) {
        wxString value;
        if (!settings->Read(name, &value))
            value.clear();
        if (name != wxT("ID3V2"))
            SetTag(name, value);
    }
}

void Tags::WriteXML(XMLWriter& xmlFile) const
{
    xmlFile.StartTag(wxT("tags"));
    for (const auto& [name, value] : mMap) {
        xmlFile.StartTag(wxT("tag"));
        xmlFile.WriteAttr(wxT("name"), name);
        xmlFile.WriteAttr(wxT("value"), value);
        xmlFile.EndTag(wxT("tag"));
    }
    xmlFile.EndTag(wxT("tags"));
}

bool Tags::HandleXMLTag(const std::string_view& tag, const AttributesList& attrs)
{
    if (tag == "tags")
        return true;
    if (tag != "tag")
        return false;
    wxString name;
    wxString value;
    for (const auto& [attr, attrValue] : attrs) {
        if (attr == "name")
            name = attrValue.ToWString();
        else if (attr == "value")
            value = attrValue.ToWString();
    }
    if (name != wxT("id3v2"))
        SetTag(name, value);
    return true;
}

XMLTagHandler* Tags::HandleXMLChild(const std::string_view& tag)
{
    return (tag == "tags" || tag == "tag") ? this : nullptr;
}

void Tags::RestoreInto(MarigoldProject& project)
{
    Set(project, shared_from_this());
}

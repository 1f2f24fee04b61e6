#pragma once

/*! A project's metadata: named text values (title, artist, any custom name) that exporters
 write into audio files and importers fill from them, kept in the project document as its "tags"
 element. Names compare without regard to case and hold only ASCII characters; the letter case of
 the latest setting is the one kept. Each undo state shares the Tags object current when it was
 recorded; restoring the state attaches that object again. Main thread only. */

#include "ClientData.h"
#include "UndoStateExtension.h"
#include "XMLTagHandler.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/hashmap.h>
#include <wx/string.h>

class MarigoldProject;
class XMLWriter;


class Tags final : public XMLTagHandler,
                   public std::enable_shared_from_this<Tags>,
                   public ClientData::Base,
                   public UndoStateExtension
{
public:
    using TagMap = std::unordered_map<wxString, wxString, wxStringHash, wxStringEqual>;

    //! Made on first use with the preference defaults
    static Tags& Get(MarigoldProject& project);
    static const Tags& Get(const MarigoldProject& project);
    //! Replaces the project's tags; the old object lives on where it is still shared
    static Tags& Set(MarigoldProject& project, const std::shared_ptr<Tags>& tags);

    //! The preference defaults and the user genre list
    Tags();
    Tags(const Tags&) = delete;

private:
    struct Empty
    {
    };

public:
    //! Nothing loaded
    explicit Tags(Empty);
    ~Tags() override;

    //! Copies both maps and the user genres; nothing is reloaded
    std::shared_ptr<Tags> Clone() const;
    Tags& operator=(const Tags& other);
    bool operator==(const Tags& other) const;
    bool operator!=(const Tags& other) const { return !(*this == other); }

    void Clear();
    bool HasTag(const wxString& name) const;
    //! Empty when absent
    wxString GetTag(const wxString& name) const;
    //! Ignores an empty name and rejects one with a character outside ASCII (logged). With
    //! special, an empty value removes the tag; without, it is stored as an empty tag.
    void SetTag(const wxString& name, const wxString& value, bool special = false);
    void SetTag(const wxString& name, int value);
    void MergeFrom(const Tags& other);
    size_t Count() const { return mMap.size(); }
    //! Names as stored; no defined order
    const TagMap& Entries() const { return mMap; }
    //! None of title, artist and album is set
    bool IsBlank() const;

    //! Empty outside 0 .. 147
    static wxString StandardGenre(int number);
    //! 255 when the name is not a standard genre
    static int StandardGenreIndex(const wxString& name);
    int UserGenreCount() const { return static_cast<int>(mGenres.size()); }
    //! Empty outside the list
    wxString UserGenre(int index) const;
    //! From "genres.txt" in the user data directory, or the standard list when it cannot be read
    void LoadUserGenres();
    void ResetUserGenres();
    void LoadDefaultTags();

    void WriteXML(XMLWriter& xmlFile) const;
    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override;
    XMLTagHandler* HandleXMLChild(const std::string_view& tag) override;

    void RestoreInto(MarigoldProject& project) override;

private:
    //! Upper-cased name -> name as last set
    TagMap mXref;
    //! Name as last set -> value
    TagMap mMap;
    std::vector<wxString> mGenres;
};

#pragma once

#include "ClientData.h"

#include <functional>

class MarigoldProject;
class XMLWriter;

/*! The saved copy of a project's master real-time effect list, as the project document needs it:
 the effects subsystem installs what the list writes; until then it writes nothing. */
class SavedMasterEffectList final : public ClientData::Base
{
public:
    using Writer = std::function<void(const MarigoldProject&, XMLWriter&)>;

    static SavedMasterEffectList& ForProject(MarigoldProject& project);

    explicit SavedMasterEffectList(MarigoldProject& project);

    //! Process-wide; set at static initialisation
    static Writer& ElementWriter();

    void WriteXML(XMLWriter& writer) const;

private:
    const MarigoldProject& mProject;
};

#pragma once

#include "ClientData.h"
#include "NotifyingSelectedRegion.h"
#include "Prefs.h"
#include "UndoStateExtension.h"
#include "ZoomInfo.h"

class MarigoldProject;
class XMLWriter;

//! 44100 / 512 pixels per second
inline constexpr double DefaultZoom = 44100.0 / 512.0;

/*! A project's view: the zoom and left edge, the selection, the play region, the vertical scroll
 position and whether playback scrolls the view. The selection, scroll position, left edge and
 zoom are saved as attributes of the project element; the selection also goes with every undo
 state. Main thread only. */
class ViewInfo final : public ZoomInfo, public PrefsListener, public ClientData::Base
{
public:
    static ViewInfo& Get(MarigoldProject& project);
    static const ViewInfo& Get(const MarigoldProject& project);

    //! The id of the view's scroll preferences in targeted preference updates
    static int ScrollPrefsId();

    ViewInfo(double start, double pixelsPerSecond);
    ViewInfo(const ViewInfo&) = delete;
    ViewInfo& operator=(const ViewInfo&) = delete;
    ~ViewInfo() override;

    //! The selection as "sel0", "sel1" (and "selLow", "selHigh"), then "vpos", "h" and "zoom"
    void WriteAttributes(XMLWriter& writer) const;

    void UpdatePreferences() override;
    void UpdateSelectedPreferences(int id) override;

    NotifyingSelectedRegion selectedRegion;
    PlayRegion playRegion;
    //! Vertical scroll position
    int vpos = 0;
    //! Whether playback scrolls the view ("/GUI/AutoScroll")
    bool autoScroll = true;

private:
    friend struct ViewInfoFileRegistration;
    void SetZoomAsRead(double pixelsPerSecond) { zoom = pixelsPerSecond; }
};

//! The project's selection as it was when an undo state was recorded
class SelectedRegionRestorer final : public UndoStateExtension
{
public:
    explicit SelectedRegionRestorer(const SelectedRegion& region)
        : mRegion(region)
    { }

    //! Publishes nothing when the selection is unchanged
    void RestoreInto(MarigoldProject& project) override;

private:
    const SelectedRegion mRegion;
};

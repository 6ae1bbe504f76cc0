// The registry of named sky objects: stars, solar-system bodies, constellations with their figure
// segments, nebulae. The records are made once at start-up by the managers that own their lists
// (StarManager.Stars, SunSystemManager.planets, ConstellationLine.Stars, NebulaManager.nebulas) and
// live until the process ends; everyone else holds references, never copies.
//
// Stored positions (`pos`, `from`, `to`) are in the frame of the sky root "Stars" as it stood at
// start-up; StarManager::GetPosByVec turns one into the current scene position. Scene units; the
// sphere's radius is Global::SphereRadius.
//
// The flags isShowTips and isShowSign are the only link between a record and its label or sign in
// the labels overlay (DlgStarTips): each widget's frame loop removes the widget on the first frame it
// sees its flag cleared. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "astro/CelestialCoordinates.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "scene/BodyFade.h"
#include "scene/IStarName.h"

namespace Game {
class DataConstellation;
}
namespace engine {
class MeshRenderer;
class LineStrip;
class Text;
}  // namespace engine

// A catalogue star.
class StarObject : public IStarName {
public:
    // The highlighted bright stars the search panel offers, in order of addition.
    inline static std::vector<StarObject*> starList;

    engine::NodeHandle trans;             // the star's node
    std::string name;                     // catalogue name, or "HD " + catalogue number
    float ra = 0;                         // right ascension as placed, hours
    float dec = 0;                        // declination as placed, degrees
    float fontSize = 0;                   // 35 .. 60 by magnitude; the label uses half of it
    engine::Vec3 pos;                     // stored position on the sphere
    bool isShowTips = false;              // the name label exists
    bool isShowSign = false;              // the selection sign exists; Entry and Exit then do nothing
    int signGeneration = 0;               // counts signs shown, so a sign replaced in one frame goes
    const Game::DataConstellation* data = nullptr;  // the catalogue record (owned by the table)
    bool isSelected = false;              // the star is the picked one
    float tempAngle = 0;                  // degrees from the view centre in the latest view-change pass
    float magnitude = 0;                  // parsed apparent magnitude; 21 when the text does not parse

    // The view-change pass lets the star into (Entry) or out of (Exit) the named set: the label is
    // added or removed one frame later. Both do nothing while the star shows its selection sign.
    void Entry() override;
    void Exit() override;
    // Picking selects (EntrySign) or releases (ExitSign) the star: the sign and a name that stays.
    void EntrySign();
    void ExitSign();
    // One frame later (late in the frame), the labels overlay adds or removes the label.
    engine::Task<void> AddStarName();
    engine::Task<void> RemoveStarName();
};

// A body of the solar system.
class PlanetObject {
public:
    engine::NodeHandle node;       // the body's node, child of "Planets", named after `name`
    PlanetName name = PlanetName::SUN;
    std::string name_ch;           // display name
    PlanetPosData data;            // the latest computed position
    bool isShowSign = false;       // the selection sign exists
    int signGeneration = 0;        // counts signs shown, so a sign replaced in one frame goes
    float clickRect = 0;           // added to the pick score: 0.001 for the Sun and the Moon
    float magnitude = 0;           // the latest apparent magnitude (NaN for the Sun and the Moon)
    BodyFade fade;                 // how much of it a bright sky leaves (planets only)

    // The selection sign on and off (labels overlay).
    void ShowSign();
    void HideSign();
};

// One figure segment: a two-point line strip from `from` towards `to`.
class ConstellationLineCell {
public:
    engine::NodeHandle node;       // the segment node
    engine::LineStrip* line = nullptr;  // its strip (owned by the node)
    float ra = 0, dec = 0;         // the first end as in the line record, degrees
    engine::Vec3 from, to;         // stored positions of the two ends
    engine::Vec3 pos;              // equal to from
    engine::Vec3 forward;          // to - from

    // Point 1 of the strip at pos + forward * v (0: zero length, 1: full length); the segment node
    // is active exactly while its length is not zero.
    void SetLength(float v) const;
};

// A constellation: its group node, label point and figure.
class ConstellationObject : public IStarName {
public:
    engine::NodeHandle node;       // the group node, named by the Chinese name
    engine::NodeHandle position;   // its child "pos" at the label point
    std::string name;              // Chinese name
    std::string name_en;           // English name
    bool isShowTips = false;       // the name label exists
    engine::Vec3 pos;              // stored label point on the sphere
    engine::Text* ui = nullptr;    // the current name label's text, while there is one
    // Cancels the running figure animation; replaced each time a label is added or removed.
    engine::CancellationTokenSource cancellationTokenSource;
    std::vector<ConstellationLineCell> line;  // the figure's segments
    float tempAngle = 0;           // scratch for the view-change pass, degrees

    void Entry() override;
    void Exit() override;
    engine::Task<void> AddConstellation();
    engine::Task<void> RemoveConstellation();
};

// A nebula or cluster with its main picture.
class NebulaObject {
public:
    std::string name;              // image name + " 星云"
    std::string path;              // image file name without ".png"
    engine::NodeHandle trans;      // the picture node
    engine::MeshRenderer* cricleMR = nullptr;  // the selection outline (its node inactive unless picked)
    engine::Vec3 pos;              // stored position: the mean of the four corners
    float ra = 0;                  // mean corner right ascension, hours
    float dec = 0;                 // mean corner declination, degrees
};

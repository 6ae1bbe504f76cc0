// How bright and how big a star looks on screen, from its magnitude: the one function behind the
// star sprites (StarPhotometry) and the pieces the renderer needs from it.
//
// The model. The eye's limiting magnitude m_lim deepens as the field narrows (a telescope gathers
// more light): 6.2 at a 50 degree view, 1.8 magnitudes deeper per tenfold zoom, within 5.5 .. 10,
// and it rises by `skyShift` magnitudes when the sky is bright (twilight, day). A star's excess
// e = m_lim - m is turned into luminance L = 10^(0.4 e) relative to a star at the limit, and
//   brightness = 0.2 * L^0.4     (peak opacity of the core; above 1 the core is overexposed and
//                                 bleaches to white over a growing disc, as a bright star does)
//   diameter   = 3.5 px * L0^0.25 (2.5 .. 40 px: the visible core, L0 the luminance over the 50
//                                   degree limit, so zooming brightens a star but does not swell it;
//                                   the halo around it grows with the brightness)
// so a star at the limit is a 3.5 px dot at 0.2, a magnitude-4 star at 50 degrees 5.8 px at 0.45,
// Sirius 20 px and overexposed threefold. Both factor into a part of the star (its magnitude) and a
// part of the view (field and sky): the star carries its own brightness in its tint's alpha, every
// star of a level shares one quad sized for the level, and the level's "_Alpha" carries the view's
// gain times the level's fade, so a level is still one draw.
#pragma once

namespace StarPhotometry {

// The limiting magnitude at field of view `fovDeg` with the sky's brightness shift (0 at night).
float LimitingMagnitude(float fovDeg, float skyShift = 0.0f);

struct StarLook {
    float diameterPx;  // visible core across
    float brightness;  // peak opacity of the core; above 1 it is overexposed
};
// The look of a star of magnitude m at field of view `fovDeg` under a sky shifted by `skyShift`.
StarLook Look(float m, float fovDeg, float skyShift = 0.0f);

// The star's own factor of the brightness (its tint's alpha): the brightness at a 50 degree night view.
float IntrinsicBrightness(float m);
// The view's factor: Look(m, fov, shift).brightness = IntrinsicBrightness(m) * ViewGain(fov, shift).
float ViewGain(float fovDeg, float skyShift = 0.0f);

// How much of an object of magnitude `m` stays visible (0 .. 1) at field of view `fovDeg` under a sky
// shifted by `skyShift`: all of it while it is at least as bright as the limit, fading to nothing
// kSkyFadeMagnitudes below it. An object fainter than the night's limit counts as at that limit, so
// at night (no shift) everything keeps what the night shows, and such objects are the first to go
// as the sky brightens. The planets, their names, the star names and the constellation figures fade
// by it, as the stars themselves fade by the limit.
float SkyFade(float m, float fovDeg, float skyShift);
inline constexpr float kSkyFadeMagnitudes = 1.5f;

// The magnitude a level's quad is sized for (0-based index i): its brightest stars, i - 0.5, and
// Sirius (-1.5) for the first level.
float LevelReferenceMagnitude(int levelIndex);
// The sprite's quad is this many times the visible core wide, room for the halo.
inline constexpr float kQuadPerCore = 2.3f;
// Pixels per unit of node scale for the stars of level `levelIndex`, whose reference star has node
// scale `levelScale`: the quad that gives the reference star its look.
float QuadPixelsPerScale(int levelIndex, float levelScale, float fovDeg, float skyShift = 0.0f);
// The same in world units at distance `distance` on a screen `screenHeightPx` tall with vertical field
// of view `fovDeg`.
float QuadWorldPerScale(int levelIndex, float levelScale, float fovDeg, float distance, float screenHeightPx,
                        float skyShift = 0.0f);

}  // namespace StarPhotometry

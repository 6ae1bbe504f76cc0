// What is selected in the sky: at most one star, body or nebula, and the rule that tapping (or
// choosing in the search list) the object that was selected when the action began deselects it.
//
// The selection always holds exactly what is shown as selected: clearing it hides the sign or
// outline and empties it, so an object once deselected, or closed with the information panel,
// opens again with the next tap. Effects (signs, outlines, the panel) are left to the owner through
// SkySelection::Effects. Main thread only.
#pragma once

class StarObject;
class PlanetObject;
class NebulaObject;

// One selectable object, or none.
struct SkyTarget {
    enum class Kind { None, Star, Planet, Nebula };
    Kind kind = Kind::None;
    StarObject* star = nullptr;
    PlanetObject* planet = nullptr;
    NebulaObject* nebula = nullptr;

    static SkyTarget Of(StarObject* s) { return {Kind::Star, s, nullptr, nullptr}; }
    static SkyTarget Of(PlanetObject* p) { return {Kind::Planet, nullptr, p, nullptr}; }
    static SkyTarget Of(NebulaObject* n) { return {Kind::Nebula, nullptr, nullptr, n}; }
    bool Empty() const { return kind == Kind::None; }
    bool operator==(const SkyTarget& o) const {
        return kind == o.kind && star == o.star && planet == o.planet && nebula == o.nebula;
    }
};

class SkySelection {
public:
    // What selecting and clearing do to the screen.
    class Effects {
    public:
        virtual ~Effects() = default;
        // Shows `t` as selected (its sign or outline, the information panel with its data).
        virtual void ShowSelected(const SkyTarget& t) = 0;
        // Takes the sign or outline of `t` away.
        virtual void HideSelected(const SkyTarget& t) = 0;
    };

    // A tap or a search action begins: the selection of this moment is what a toggle compares with,
    // until EndAction. Outside an action a toggle compares with the current selection.
    void BeginAction() {
        m_actionStart = m_current;
        m_inAction = true;
    }
    void EndAction() {
        m_inAction = false;
        m_actionStart = {};
    }

    // Hides the current selection and empties it.
    void Clear(Effects& fx) {
        if (!m_current.Empty()) fx.HideSelected(m_current);
        m_current = {};
    }

    // Selects `t`, or, when `t` is what was selected as the action began, leaves nothing selected
    // (the second tap on an object deselects it). Returns whether `t` is now selected.
    bool Toggle(const SkyTarget& t, Effects& fx) {
        const SkyTarget before = m_inAction ? m_actionStart : m_current;
        Clear(fx);
        if (t.Empty() || t == before) return false;
        m_current = t;
        fx.ShowSelected(t);
        return true;
    }

    const SkyTarget& Current() const { return m_current; }

private:
    SkyTarget m_current;
    SkyTarget m_actionStart;
    bool m_inAction = false;
};

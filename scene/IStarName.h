// An object whose name the view-change pass shows and hides: Entry when it joins the set of named
// objects, Exit when it leaves it. Stars and constellations implement it.
#pragma once

class IStarName {
public:
    virtual ~IStarName() = default;
    virtual void Entry() = 0;
    virtual void Exit() = 0;
};

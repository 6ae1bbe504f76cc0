// The scripts' "look" action (engine/app/AutomationActions.h): turns the view at once to a place
// in the sky and optionally sets the field of view, so that screenshots and tests aim exactly.
//
//   {"cmd":"act","name":"look","args":{"ra":5.6,"dec":-1.2,"fov":20}}   right ascension in hours,
//                                                                        declination in degrees (J2000)
//   {"cmd":"act","name":"look","args":{"alt":20,"az":120}}              altitude, azimuth from north
//                                                                        through east, degrees
//
// The altitude of the view is kept within the camera's ±85 degrees.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

class InputManager;

// Offers the action for `input` (the app's input manager).
void AddLookAction(InputManager& input);

// Checks `args` and carries the look out; false with `why` when an argument is missing or out of range.
bool RunLook(InputManager& input, const nlohmann::json& args, std::string& why);

/*
 * Shows a blocking SDL error box, which SDL permits even before its initialisation.
 */
#include "platform/sdl/SdlMessage.h"

#include <SDL2/SDL.h>

namespace platform {

bool ShowErrorWindow(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace platform

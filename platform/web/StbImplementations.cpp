// The compiled halves of the stb headers the engine uses (stb_image's compiles in engine/assets). The
// desktop links Debian's libstb for these; the browser has no such library, so they are built here
// once, from the same headers.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

// The web build's stb implementations: natively they come from Debian's libstb, which is a native
// library; the page compiles the same headers here (cmake/Web.cmake).
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

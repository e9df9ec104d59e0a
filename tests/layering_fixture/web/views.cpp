// A helper of the page that needs emscripten, so that the native tests could
// no longer build it: the layering check must refuse it.
#include <emscripten.h>

#include <cstdlib>

#include <SDL3/SDL.h>

// Everything the layer hands out for SDL_free is made with std::malloc.
extern "C" void SDL_free(void* memory) { std::free(memory); }

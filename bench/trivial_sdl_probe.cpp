// The start-up yardstick: a trivial SDL2 program that creates a software renderer on an
// offscreen frame and presents one frame, nothing else. Built on its own by
// bench/render_startup.sh, linking SDL2 only.
#include <SDL2/SDL.h>

int main() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 30, 40, 60, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
    SDL_Quit();
    return 0;
}

// The yardstick for idle CPU: a plain SDL2 program that opens a window (the dummy driver's
// when headless), draws one frame and then waits for events until asked to quit or for
// `seconds`. Built on its own by bench/idle_cpu.sh, linking SDL2 only.
//   idle_probe SECONDS
#include <SDL2/SDL.h>

#include <cstdlib>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("idle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          540, 960, SDL_WINDOW_RESIZABLE);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 30, 40, 60, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
    for (bool quit = false; !quit;) {
        const Uint64 now = SDL_GetTicks64();
        if (now >= end) break;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(end - now)) == 1) {
            if (e.type == SDL_QUIT) quit = true;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                SDL_RenderClear(renderer);
                SDL_RenderPresent(renderer);
            }
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

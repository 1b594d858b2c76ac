// Yardstick for start-up: a minimal SDL2 + SDL2_ttf + SDL2_image program that opens an
// offscreen software frame, loads one font and one PNG, presents one frame and exits.
// Build it alone so it loads only those libraries (the CMake glob links it with more):
//   g++ -O2 -std=c++20 bench/render_startup_probe.cpp -o PROBE $(pkg-config --cflags --libs
//   sdl2 SDL2_ttf SDL2_image)
// Usage: render_startup_probe FONT.ttf IMAGE.png     (one frame, exit code 0 on success)
//        render_startup_probe --write-png IMAGE.png  (writes the 256x256 test image)
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-png") == 0) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 256; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < 256; ++x) row[x] = 0xFF000000u | Uint32(x << 16) | Uint32(y << 8);
        }
        const int rc = IMG_SavePNG(s, argv[2]);
        SDL_FreeSurface(s);
        return rc == 0 ? 0 : 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.ttf IMAGE.png\n", argv[0]);
        return 2;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    IMG_Init(IMG_INIT_PNG);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    TTF_Font* font = TTF_OpenFont(argv[1], 32);
    SDL_Surface* image = IMG_Load(argv[2]);
    if (!renderer || !font || !image) return 1;
    SDL_Texture* imageTex = SDL_CreateTextureFromSurface(renderer, image);
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Загрузка… Loading", {255, 255, 255, 255});
    SDL_Texture* textTex = SDL_CreateTextureFromSurface(renderer, text);
    SDL_SetRenderDrawColor(renderer, 16, 32, 48, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect imageDst{142, 300, 256, 256};
    SDL_RenderCopy(renderer, imageTex, nullptr, &imageDst);
    const SDL_Rect textDst{40, 600, text->w, text->h};
    SDL_RenderCopy(renderer, textTex, nullptr, &textDst);
    SDL_RenderPresent(renderer);
    SDL_DestroyTexture(textTex);
    SDL_DestroyTexture(imageTex);
    SDL_FreeSurface(text);
    SDL_FreeSurface(image);
    TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}

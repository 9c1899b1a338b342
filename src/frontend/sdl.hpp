// The SDL headers, for the front end's own files only: no header that the game includes may
// include this one.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

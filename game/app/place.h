#pragma once
// The places of the game: each is one kind of screen, made by the scene the composition gives
// it. The activities are one place with five levels.

enum class Place { Splash, MainMenu, LevelMap, Activity, Gallery };

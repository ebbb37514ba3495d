#pragma once

#include "common/Twips.h"

#include <QString>

#include <optional>

// The card window's place and size rules, in twips, apart from any widget so they can be tested.
namespace card {

using common::TwipsRect;

constexpr int cardMinimumWidth = 4000;
constexpr int cardMinimumHeight = 2500;
constexpr int cardFallbackLeft = 1000;
constexpr int cardFallbackTop = 2000;

// The designed window: place of the outer window, size of the client area.
constexpr TwipsRect cardDesignedPlace{705, 4380, 7905, 5355};
constexpr TwipsRect cardDesignedText{60, 120, 7695, 4635};
constexpr TwipsRect cardDesignedPrint{4800, 4920, 1335, 315};
constexpr TwipsRect cardDesignedClose{6360, 4920, 1335, 315};

// The remembered place and size (outer window), from the stored texts "CardLeft", "CardTop",
// "CardWidth" and "CardHeight". Empty when the left is 0 (never saved, or not a number): the window
// keeps its designed place. Sizes are raised to the minimums; a left beyond the screen or a window
// wholly left of it gives left 1000, the same for the top with 2000.
std::optional<TwipsRect> restoredCardPlace(const QString& left, const QString& top, const QString& width,
                                           const QString& height, int screenWidth, int screenHeight);

// Places of the controls (in the client area) for an outer window size; sizes below the minimums
// count as the minimums.
struct CardLayout {
    int windowWidth = 0;
    int windowHeight = 0;
    TwipsRect text;
    TwipsRect print;
    TwipsRect close;
};
CardLayout cardLayout(int outerWidth, int outerHeight);

} // namespace card

#pragma once
// The template game's sound effects and music, synthesised: square and
// triangle voices with envelopes, written as 16-bit mono WAV at 22050 Hz.
#include <string>

namespace Sounds {

constexpr int kRate = 22050;

std::string Cursor();
std::string Confirm();
std::string Cancel();
std::string Coin();
std::string Hit();
std::string Heal();
// Two short loops that join seamlessly.
std::string TownTheme();
std::string FieldTheme();
// A soft wind loop for the environment channel.
std::string Wind();

}  // namespace Sounds

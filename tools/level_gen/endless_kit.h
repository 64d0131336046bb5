#pragma once
// The endless run's path pieces, its scene, and the script that runs its track.
#include "levels.h"
#include "scenes.h"

#include <string>
#include <vector>

namespace levelgen {

/// The path-piece templates ("Level/EndlessStraight1", ...), three of each kind.
void add_endless_templates(SceneList& out);
/// The "Endless" scene.
void add_endless_scenes(SceneList& out);

/// One piece of the scene's track as its generator lays it: template, where it starts, and
/// the taps that carry the cat through it (x from the piece's start).
struct EndlessTrackPiece {
    std::string name;
    float x = 0.0f;
    std::vector<Tap> taps;
};
/// The first `pieces` pieces of the scene's track, in order.
std::vector<EndlessTrackPiece> endless_track(int pieces);

/// Plays the written scene over `metres` of its track, mending taps where the cat fails as
/// the levels' solutions are, and writes the script to <dir>/Endless.solution.txt. False
/// when no taps carry the cat that far.
bool make_endless_solution(const std::string& dir, const std::string& assets, float metres);

}  // namespace levelgen

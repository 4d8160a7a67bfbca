#pragma once
// The engine's demo scene, shown until the program's start-up exists: a small tile
// map (three layers in one row-sorted mesh per layer), a few walking sprites that
// interleave with the tall tiles, and a camera. Everything is drawn from generated
// textures, so it needs no files beyond the shaders.
namespace engine {

class SceneObject;

// Builds the scene into the current Scene; answers its root object ("Demo").
SceneObject* BuildDemoScene();

}  // namespace engine

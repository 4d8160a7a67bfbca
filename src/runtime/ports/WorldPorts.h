#pragma once
// The narrow views a running map has of the game camera, the screen effects, the
// sound channels, frame animations and the map files. The map engine and the
// services implement them; tests record the calls.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "data/Config.h"
#include "data/MapModels.h"

class MapActor;

class GameCamera {
  public:
    // The rows the portrait HUD's controller covers below the map: the view may
    // go that far past the map's bottom so the hero is never hidden under it.
    static constexpr int kPortraitRowsBelow = 5;

    virtual ~GameCamera() = default;
    // How many rows below the map the view may show (none in landscape, where
    // the controller sits beside the map).
    virtual void SetRowsBelowMap(int /*rows*/) {}
    virtual void SetMapSize(int width, int height) = 0;
    // Follows an actor (null: nobody); smooth is a length in frames, 0 at once.
    virtual void SetFollow(const MapActor* actor, int smooth) = 0;
    virtual const MapActor* Following() const = 0;
    virtual void SetScale(float size, int smooth) = 0;
    virtual void SetPos(core::Vec3 world, int smooth) = 0;
    virtual void StartShake(core::Vec3 power, float secondsPerCycle, int cycles, int smooth) = 0;
    virtual bool Zooming() const = 0;
    virtual bool Moving() const = 0;
    virtual float Size() const = 0;
    virtual float Zoom() const = 0;
    // Where the view's centre is, for the state dump; none without a camera.
    virtual std::optional<core::Vec3> Position() const { return std::nullopt; }
};

class ScreenEffects {
  public:
    virtual ~ScreenEffects() = default;
    virtual void SetColor(float r, float g, float b, float grey, int frames) = 0;
    virtual void SetFlash(float r, float g, float b, float strength, int frames) = 0;
    virtual void Weather(int kind, int power, int frames) = 0;
};

// Sound channels: 0 background music, 1 environment sound. Names are bare file
// names inside the channel's folder.
class SoundChannels {
  public:
    virtual ~SoundChannels() = default;
    virtual void Play(int channel, const std::string& file) = 0;
    virtual void Stop(int channel) = 0;
    virtual void Pause(int channel) = 0;
    virtual void PlayEffect(const std::string& file) = 0;
};

class AnimationPlayer {
  public:
    virtual ~AnimationPlayer() = default;
    virtual void PlayAnimation(int animationId, core::Vec3 world, int facing) = 0;
    // Stops every bullet of the map (a map load).
    virtual void StopBullets() = 0;
};

// Map files and the tile rules the event manager asks about.
class MapSource {
  public:
    virtual ~MapSource() = default;
    // The map of an id, read anew; null when there is none.
    virtual std::shared_ptr<MapInfoModel> MapById(int id) = 0;
    // Builds the view of a map (drawing, passability) and makes it current.
    virtual void Show(const std::shared_ptr<MapInfoModel>& map) = 0;
    // Can nothing leave the cell at pos in the direction dir (whole cells, each of x
    // and y -1, 0 or 1): the wall test of bullets. A diagonal is closed when either of
    // its two straight sides is.
    virtual bool LeaveBlocked(core::Vec3 /*pos*/, core::Vec3 /*dir*/) const { return false; }
    // Is the next cell closed to a unit step from pos (a counter tile).
    virtual bool NextClosed(core::Vec3 pos, core::Vec3 step) const = 0;
    // Is a unit step from pos blocked by tiles (leaving or entering).
    virtual bool StepBlocked(core::Vec3 pos, core::Vec3 step) const = 0;
    // Move codes (0 down, 1 left, 2 right, 3 up) of a walk from the cell of one point
    // to the cell of another, around closed tiles and solid events; empty when there
    // is no way (or no map).
    virtual std::vector<int> FindPath(core::Vec3 /*from*/, core::Vec3 /*to*/) { return {}; }
    // Which cells hold a solid event, for the path finder; it stays across maps.
    virtual void SetSolidEventTest(std::function<bool(core::Vec3 cellCentre)> /*test*/) {}
};

#pragma once

namespace engine {

class Engine;

class AudioSystem {
 public:
  explicit AudioSystem(Engine& engine) : engine_(engine) {}
  Engine& engine() const { return engine_; }

 private:
  Engine& engine_;
};

}  // namespace engine

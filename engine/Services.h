#pragma once

namespace engine {

class Engine;

class Services {
 public:
  explicit Services(Engine& engine) : engine_(engine) {}
  Engine& engine() const { return engine_; }

 private:
  Engine& engine_;
};

}  // namespace engine

/*
 * Shows a path of points as a run of line segments. InitLines fits the pool to the path and hides
 * the segments it will use; DrawLines then sets their ends and shows them. Call them in that order
 * after a path change, since DrawLines draws no more than total segments.
 */
#include "board/Polyline.h"

#include <algorithm>

#include "engine/Engine.h"

void Polyline::Start() {
  InitLines();
  DrawLines();
}

engine::LineSegment* Polyline::MakeSegment() {
  engine::GameObject& o = engine().CreateObject("Line", &gameObject());
  o.layer = gameObject().layer;
  o.localScale = engine::Vec3::One();
  auto& segment = o.AddComponent<engine::LineSegment>();
  segment.material = mat;
  segment.useWorldSpace = true;
  // Width is fixed when a segment is made; later changes of scale or thickness do not reach it,
  // unlike color, which InitLines renews.
  segment.startWidth = segment.endWidth = scale * static_cast<float>(thickness);
  return &segment;
}

void Polyline::InitLines() {
  // Four points need 3 segments; an empty path would give -1, hence the floor of 0.
  total = std::max(0, static_cast<int>(path.size()) - 1);
  for (int i = 0; i < total; ++i) {
    if (i >= static_cast<int>(lines.size())) lines.emplace_back(nullptr);
    if (!lines[i]) lines[i] = MakeSegment();
    engine::LineSegment& segment = *lines[i];
    segment.enabled = false;
    segment.startColor = segment.endColor = color;
  }
}

void Polyline::DrawLines() {
  for (int i = 0; i < total && i + 1 < static_cast<int>(path.size()); ++i) {
    if (!lines[i]) continue;
    lines[i]->start = path[i] * scale;
    lines[i]->end = path[i + 1] * scale;
    lines[i]->enabled = true;
  }
}

void Polyline::SetVisible(bool on) {
  // Includes segments past total, kept from a longer path.
  for (auto& segment : lines)
    if (segment) segment->enabled = on;
}

void Polyline::Reflect(engine::Reflection& r) {
  r.Field("mat", mat);
  r.Field("thickness", thickness);
  r.Field("color", color);
  r.Field("scale", scale);
  r.Field("total", total);
  r.Value("path", [this] { return path; });
  r.Value("shown", [this] {
    nlohmann::json on = nlohmann::json::array();
    for (auto& segment : lines)
      on.push_back(segment && segment->enabled);
    return on;
  });
  r.Operation("InitLines", [this] { InitLines(); });
  r.Operation("DrawLines", [this] { DrawLines(); });
  r.Operation("SetVisible", engine::Arg::Bool,
              [this](const nlohmann::json& j) { SetVisible(j.get<bool>()); });
}

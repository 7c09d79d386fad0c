#include "platform/audio/caption_lines.h"

#include "platform/audio/captions.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

namespace bz {

void CaptionLines::SetCaptions(bool on) { Captions::setEnabled(on); }
void CaptionLines::ToggleCaptions() { Captions::setEnabled(!Captions::enabled()); }

void CaptionLines::OnEnable() {
  // Room for the longest caption, so a new one never allocates mid-game.
  for (Text* t : lines)
    if (t) t->text.reserve(sizeof(Captions::Line::text));
  seen_ = Captions::serial();
  apply(true);
}

void CaptionLines::LateUpdate() {
  const uint32_t now = Captions::serial();
  // Texts are written only when a caption changes; the fade is a colour a frame.
  apply(now != seen_);
  seen_ = now;
}

void CaptionLines::apply(bool texts) {
  const int rows = int(lines.size());
  const int count = Captions::enabled() ? Captions::count() : 0;
  shown = count < rows ? count : rows;
  for (int r = 0; r < rows; ++r) {
    // Bottom row: the newest caption; rows above it the older ones.
    const int i = count - rows + r;
    const float alpha = i >= 0 ? Captions::line(i).alpha() : 0.0f;
    if (Text* t = lines[size_t(r)]) {
      if (texts) t->text.assign(i >= 0 ? Captions::line(i).text : "");
      t->color.a = alpha;
    }
    if (size_t(r) < backdrops.size() && backdrops[size_t(r)]) backdrops[size_t(r)]->color.a = alpha * backdropAlpha;
  }
}

BZ_COMPONENT(CaptionLines) {
  t.field("lines", &CaptionLines::lines);
  t.field("backdrops", &CaptionLines::backdrops);
  t.field("backdropAlpha", &CaptionLines::backdropAlpha);
  t.field("shown", &CaptionLines::shown);
  t.op("SetCaptions", &CaptionLines::SetCaptions);
  t.op("ToggleCaptions", &CaptionLines::ToggleCaptions);
}

}  // namespace bz

#pragma once
#include <string>

#include "platform/core/component.h"

namespace bz { class Text; }
class InputFieldScript;

// A note lying in the house with this level's password on it. Looked at from within reach, its
// line on screen reads it out; looking away hides the line.
class PasswordNote : public bz::Component {
 public:
  InputFieldScript* passwordPanel = nullptr;   // the panel whose chosen password the note carries
  bz::Text* noteText = nullptr;                // the line that reads the note
  bz::Transform* spot = nullptr;               // where the note lies; it is moved there at start
  float readDistance = 2.0f;                   // feet to note, as the pick-up reach
  bool reading = false;

  void Start() override;
  void Update() override;
  // What the line says while the note is read.
  std::string line() const;
};

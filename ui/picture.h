#pragma once

#include <functional>
#include <string>

#include "ui/control.h"

namespace tovrin::ui {

// A picture stretched to its frame, without keeping its proportions.
class Picture : public Control {
public:
    explicit Picture(Form& owner);
    // Loads a JPEG, bitmap, PNG or SVG file (or a ":/" resource) decoded at the frame's
    // size, so a large screenshot costs no more than a small one. An empty path clears
    // the picture. Returns false and keeps the current picture when the file is missing
    // or is not a picture.
    bool LoadPicture(const std::string& path);
    bool hasPicture() const;
    // Path of the picture last loaded; empty when cleared.
    const std::string& picturePath() const { return path_; }
    // A pointer drawn from a picture file, with its hot spot in pixels.
    void setMousePointer(const std::string& path, int hotX, int hotY);

    std::function<void()> onClick;
    std::function<void()> onDblClick;

private:
    std::string path_;
};

}  // namespace tovrin::ui

#pragma once
// Makes display objects and puts them in their group (the stage when no group
// is given). Every object is created at alpha 1, visible, unscaled.
#include <string>

#include "engine/display.hpp"

namespace eng {

struct TextOptions {
    std::string text;
    float x = 0, y = 0;
    std::string font;
    float fontSize = 12;
    float width = 0, height = 0;  // a text box when width > 0
    TextAlign align = TextAlign::Center;
};

class Display {
public:
    Display();
    // Everything the game draws lives under the stage.
    const GroupPtr& stage() const { return stage_; }
    // Above the stage: the engine's own alerts.
    const GroupPtr& overlay() const { return overlay_; }
    void setMeasurer(TextMeasurer* m) { measurer_ = m; }

    std::shared_ptr<Group> newGroup(Group* parent = nullptr);
    std::shared_ptr<Image> newImage(Group* parent, const std::string& file, float w, float h,
                                    BaseDir base = BaseDir::Resource);
    std::shared_ptr<Shape> newRect(Group* parent, float x, float y, float w, float h);
    std::shared_ptr<Shape> newRoundedRect(Group* parent, float x, float y, float w, float h, float radius);
    std::shared_ptr<Shape> newCircle(Group* parent, float x, float y, float radius);
    // A line from (x1, y1) to (x2, y2); the object sits at (x1, y1).
    std::shared_ptr<Line> newLine(Group* parent, float x1, float y1, float x2, float y2);
    std::shared_ptr<Text> newText(Group* parent, const TextOptions& options);
    std::shared_ptr<Text> newEmbossedText(Group* parent, const TextOptions& options);

    // The order number of the latest object made (see DisplayObject::made).
    uint64_t lastMade() const { return made_; }

    // Empties the stage (a test rebuilding a game in the same engine).
    void clear();

private:
    void place(Group* parent, const ObjectPtr& o);
    GroupPtr stage_, overlay_;
    TextMeasurer* measurer_ = nullptr;
    uint64_t made_ = 0;
};

}  // namespace eng

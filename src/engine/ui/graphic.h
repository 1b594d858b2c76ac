#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui/layout_epoch.h"
#include "engine/ui/ui_kind.h"

namespace engine {

template <class T>
class TypeDescription;

class RectTransform;

// What a graphic needs to draw itself this frame.
struct GraphicDrawArgs {
    RectF dest;                  // screen pixels, top-left origin
    float alpha = 1.0f;          // product of the canvas groups above
    float pixelsPerUnit = 1.0f;  // screen pixels per interface unit (the canvas scale)
    std::optional<RectF> clip;   // from masks and scroll viewports
};

// Told by the interface system, after a layout pass, that a graphic began or ceased to be
// collected for drawing; costs nothing per frame while that stays the same.
class ShownListener {
  public:
    virtual void OnShownChanged(bool shown) = 0;

  protected:
    ~ShownListener() = default;
};

// Something drawn in an interface rectangle. Raycast targets take part in hit testing
// (they block touches to what lies behind them, even when fully transparent).
class Graphic : public Component {
  public:
    std::uint32_t KindBits() const override { return kUiGraphic; }
    Color GetColor() const { return color_; }
    void SetColor(Color c) { SetDrawValue(color_, c); }
    float Alpha() const { return color_.a; }
    void SetAlpha(float a) { SetDrawValue(color_.a, a); }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { SetDrawValue(raycastTarget_, on); }

    // A multiplier applied on top of the colour when drawing (buttons' state tints), so
    // tweens on the colour and state tints do not fight.
    Color Tint() const { return tint_; }
    void SetTint(Color c) { SetDrawValue(tint_, c); }

    // The colour as drawn: colour x tint, alpha x `alpha`.
    Color DrawColor(float alpha) const;

    RectTransform* GetRectTransform() const;

    // The last frame whose layout collected this graphic for drawing (on screen, inside its
    // clip, not fully transparent); -1 before that.
    std::int64_t LastShownFrame() const { return shownFrame_; }
    void MarkShown(std::int64_t frame) { shownFrame_ = frame; }
    // One listener at a time (null: none), which must live as long as it is set: a component
    // of the same object that clears it when destroyed.
    ShownListener* GetShownListener() const { return shownListener_; }
    void SetShownListener(ShownListener* listener) {
        shownListener_ = listener;
        listenerSawShown_ = false;
    }
    // What the listener was last told.
    bool ListenerSawShown() const { return listenerSawShown_; }
    void SetListenerSawShown(bool shown) { listenerSawShown_ = shown; }

    virtual void Draw(Renderer& renderer, const GraphicDrawArgs& args) const = 0;
    // Natural size in interface units for layout (0 when it has none).
    virtual glm::vec2 PreferredSize() const { return {0, 0}; }

  protected:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_ = true;
    bool listenerSawShown_ = false;
    std::int64_t shownFrame_ = -1;
    ShownListener* shownListener_ = nullptr;
};

// A sprite (or a plain, optionally rounded rectangle) filling its rectangle.
class Image : public Graphic {
  public:
    // Authored fields.
    static void Describe(TypeDescription<Image>& d);

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) {
        if (sprite == sprite_) return;
        sprite_ = std::move(sprite);
        MarkLayoutForRebuild(*this);
    }
    void SetPreserveAspect(bool on) { SetDrawValue(preserveAspect_, on); }
    // Horizontal fill from the left, clamped to 0..1 (NaN counts as 0).
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    // Nine-slice drawing with the sprite's borders.
    void SetSliced(bool on) { SetDrawValue(sliced_, on); }
    // For plain rectangles, in interface units; negative counts as 0.
    float CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float r) { SetDrawValue(cornerRadius_, r > 0 ? r : 0.0f); }
    // A border of `OutlineWidth` units in `OutlineColor` inside the edge of a plain
    // rectangle (none while the width is 0), so a card stands out from the page.
    Color OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(Color c) { SetDrawValue(outlineColor_, c); }
    float OutlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(float w) { SetDrawValue(outlineWidth_, w > 0 ? w : 0.0f); }

    void Draw(Renderer& renderer, const GraphicDrawArgs& args) const override;
    glm::vec2 PreferredSize() const override;

  private:
    std::shared_ptr<Sprite> sprite_;
    bool preserveAspect_ = false;
    float fillAmount_ = 1.0f;
    bool sliced_ = false;
    float cornerRadius_ = 0;
    Color outlineColor_{0, 0, 0, 0};
    float outlineWidth_ = 0;
};

// A UTF-8 text laid out in its rectangle; what does not fit is clipped.
class Text : public Graphic {
  public:
    // Authored fields.
    static void Describe(TypeDescription<Text>& d);

    Text() { color_ = {0.196f, 0.196f, 0.196f, 1.0f}; }

    const std::string& GetText() const { return text_; }
    void SetText(std::string text) {
        if (text == text_) return;
        text_ = std::move(text);
        // Outside a layout group no mark follows, and the new words must still be drawn.
        MarkDrawChanged();
        MarkLayoutForRebuild(*this);
    }
    const std::shared_ptr<Font>& GetFont() const { return font_; }
    void SetFont(std::shared_ptr<Font> font) { SetLayoutValue(*this, font_, font); }
    // In interface units; at least 1.
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { SetLayoutValue(*this, fontSize_, size < 1 ? 1 : size); }
    HAlign HorizontalAlignment() const { return halign_; }
    void SetHorizontalAlignment(HAlign a) { SetDrawValue(halign_, a); }
    void SetVerticalAlignment(VAlign a) { SetDrawValue(valign_, a); }
    bool Wrap() const { return wrap_; }
    void SetWrap(bool on) { SetLayoutValue(*this, wrap_, on); }
    // A text too long for its rectangle ends with "…" where it is cut, instead of being
    // clipped mid-letter.
    bool Ellipsis() const { return ellipsis_; }
    void SetEllipsis(bool on) { SetLayoutValue(*this, ellipsis_, on); }
    // What is drawn at `px` pixels in a rectangle of `size` pixels: the text, or with
    // Ellipsis the longest start of it that fits followed by "…".
    std::string DisplayedText(Renderer& renderer, int px, glm::vec2 size) const;

    void Draw(Renderer& renderer, const GraphicDrawArgs& args) const override;
    // Measured by the interface system's renderer (0 without one) at the size it is drawn on
    // its canvas, in interface units; the height is for the current width when wrapping.
    glm::vec2 PreferredSize() const override;

  private:
    // The font size in whole screen pixels at a scale of `pixelsPerUnit`.
    int PixelFontSize(float pixelsPerUnit) const;

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 32;
    HAlign halign_ = HAlign::Left;
    VAlign valign_ = VAlign::Top;
    bool wrap_ = true;
    bool ellipsis_ = false;
    struct Shortened {
        std::string text;
        int px = 0;
        glm::vec2 size{0.0f};
        std::string shown;
    };
    mutable Shortened shortened_;
};

}  // namespace engine

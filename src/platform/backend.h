// The seam between the engine and a backend: what a frame draws, the input a backend delivers,
// audio playback, the clipboard and what the platform decides (addresses, data folder, waiting).
// The SDL and headless backends implement it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

// ---- Drawing -------------------------------------------------------------------------------

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                       LowerLeft, LowerCenter, LowerRight };

// A procedurally drawn shape: a rounded rectangle with optional border, vertical gradient and
// soft drop shadow. Sizes are in world units. Backends rasterise it anti-aliased.
struct ShapeStyle {
  float cornerRadius = 0;
  float borderWidth = 0;
  Color border{0, 0, 0, 0};
  bool gradient = false;     // when true the fill goes from `color` at the bottom to gradientTop
  Color gradientTop{1, 1, 1, 1};
  float shadow = 0;          // drop-shadow offset and blur size below the shape; 0 = none
  bool ellipse = false;      // draw an ellipse inscribed in the rectangle instead
  bool operator==(const ShapeStyle&) const = default;
  // The same style with its sizes scaled, for a shape drawn at a world scale k.
  ShapeStyle scaled(float k) const {
    ShapeStyle s = *this;
    s.cornerRadius *= k;
    s.borderWidth *= k;
    s.shadow *= k;
    return s;
  }
};

enum class DrawKind { Shape, Texture, Text };

struct DrawCommand {
  DrawKind kind = DrawKind::Shape;
  Rect rect;                 // world units (canvas units when screenSpace)
  Color color;               // fill colour, texture tint or text colour
  ShapeStyle shape;          // DrawKind::Shape
  std::string texture;       // DrawKind::Texture: file path of an image
  std::string text;          // DrawKind::Text: UTF-8
  float fontSize = 0;        // world units (cap-to-descender line height is about 1.2 × this)
  TextAlign align = TextAlign::MiddleCenter;
  // Wrapped text breaks between words at rect.w (and between the characters of scripts
  // written without spaces), and a word wider than rect.w shrinks the text until it fits (a
  // word is never cut in two); with fit, lines taller than rect.h shrink it too. Unwrapped text
  // is one line that overflows, unless fit shrinks it to rect.w.
  bool wrap = true;
  bool fit = false;
  bool bold = false;
  bool screenSpace = false;  // ignore the camera: position in canvas units
  // While a scale tween above the command runs: where it stands now from where it comes to
  // rest, per axis (rect = resting rect × transitScale + transitOffset; sizes, font size and
  // the shape's by transitScale.y). A renderer may then draw what it made at the resting size,
  // scaled, rather than rasterise each size the animation passes through. At rest {1, 1} and
  // {0, 0}: drawn crisply as it stands.
  Vec2 transitScale{1, 1};
  Vec2 transitOffset{0, 0};
  bool operator==(const DrawCommand&) const = default;
};

// The canvas: an area centred on the origin, fitted into the window. Its units follow the
// window's shape: the reference 720 × 1280 portrait (or 1280 × 720 landscape) box grows along
// one side until it has the window's shape, so a screen fills a tall phone or a wide window
// with no bars (past the widest shapes, canvasFor stops and bars show). A large window draws
// the canvas at most kMaxScale window points per unit: past that the canvas grows in both
// directions, so controls keep a sensible size and the screen gains room instead.
struct View {
  static constexpr float kCanvasWidth = 720.f;
  static constexpr float kCanvasHeight = 1280.f;
  // The longest side a canvas grows to, its short side at 720 (a 21:9 shape).
  static constexpr float kCanvasLongest = 1680.f;
  // Window points (CSS pixels in a browser) per canvas unit, at most.
  static constexpr float kMaxScale = 1.2f;
  int pixelWidth = 720;      // drawable size in pixels (HiDPI: larger than the window size)
  int pixelHeight = 1280;
  Vec2 canvas{kCanvasWidth, kCanvasHeight};  // the canvas's size in its own units
  Vec2 cameraCenter{0, 0};   // world point at the centre of the canvas
  float orthographicSize = kCanvasHeight / 2;  // half the visible world height
  bool operator==(const View&) const = default;

  // Pixels per world unit and the pixel offset of the canvas's lower-left corner.
  float scale() const;
  Vec2 canvasOrigin() const;
  // Screen pixels have their origin at the lower left of the drawable, y up.
  Vec2 worldToScreen(Vec2 world, bool screenSpace = false) const;
  Vec2 screenToWorld(Vec2 screen, bool screenSpace = false) const;
  // Whether a screen pixel lies on the canvas; the bars beside or above it show nothing.
  bool onCanvas(Vec2 screen) const;

  // The canvas's units for a window of this size (any positive size; a zero one gives the
  // reference portrait canvas). pixelsPerPoint: drawable pixels per window point (HiDPI > 1).
  static Vec2 canvasFor(int pixelWidth, int pixelHeight, float pixelsPerPoint = 1);
};

struct DrawList {
  Color clearColor{0.07f, 0.08f, 0.11f, 1};  // letterbox bars and anything not covered
  Color canvasColor{0.1f, 0.11f, 0.15f, 1};  // the canvas background
  std::vector<DrawCommand> commands;        // back to front
  bool operator==(const DrawList&) const = default;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void render(const DrawList& list, const View& view) = 0;
  // Width in world units of a single line of text at this font size.
  virtual float measureText(const std::string& text, float fontSize, bool bold) = 0;
  // Writes the last rendered frame as PNG. Returns false (and logs) on failure.
  virtual bool screenshot(const std::string& path) = 0;
  // Pixel size of an image file, or {0, 0} when it can't be read.
  virtual Vec2 imageSize(const std::string& path) = 0;
  // Whether the text font has a glyph for the character (else it would draw the font's box).
  virtual bool canDraw(char32_t c) = 0;
  // The language of the text drawn from now on, as a language tag ("ja", "zh-cn", "pt-br"): a
  // renderer may then draw with the faces made for that language's writing (Chinese forms of
  // the ideographs Japanese shares). Text already drawn is drawn again in them.
  virtual void setTextLanguage(const std::string& tag) { (void)tag; }
};

// ---- Input ---------------------------------------------------------------------------------

enum class Key { Unknown, Back, Enter, Space, Backspace, Delete, Left, Right, Up, Down, Home, End, Tab,
                 A, C, V, X, Z, F1 };

struct InputEvent {
  // TextValue: the platform's own text box (a browser page's input element) holds `text` now,
  // with the selection selectionStart..selectionEnd (bytes); the focused field takes the change.
  enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, Text, Quit, PointerCancel, TextValue };
  Type type = Type::PointerMove;
  Vec2 screen;               // pointer events: pixels, origin lower-left
  int pointerId = 0;
  Key key = Key::Unknown;    // KeyDown
  bool ctrl = false;
  bool shift = false;
  std::string text;          // Text: UTF-8 typed text; TextValue: the whole value
  size_t selectionStart = 0;  // TextValue
  size_t selectionEnd = 0;
};

// What the focused editable field shows, for a platform whose own text box takes the typing (a
// browser page's input element, which a phone's keyboard and composition write into) or that
// places an input method's window by it.
struct TextInputState {
  std::string text;
  size_t selectionStart = 0, selectionEnd = 0;  // bytes of text
  int x = 0, y = 0, w = 0, h = 0;               // the field in window units, top-left origin
  bool operator==(const TextInputState&) const = default;
};

// ---- Audio ---------------------------------------------------------------------------------

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual bool available() const = 0;
  // Returns a clip id, or -1 when the file can't be loaded.
  virtual int loadClip(const std::string& filePath) = 0;
  // Returns a voice id, or -1 when nothing could be played.
  virtual int play(int clip, bool loop, float volume) = 0;
  virtual void stop(int voice) = 0;
  virtual bool isPlaying(int voice) const = 0;
  virtual void setVolume(int voice, float volume) = 0;
};

// ---- Backend -------------------------------------------------------------------------------

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  // Appends pending input events. Returns false once the user asked to quit.
  virtual bool pollEvents(std::vector<InputEvent>& out) = 0;
  // Seconds on a monotonic real clock.
  virtual double now() = 0;
  // Drawable size in pixels.
  virtual void pixelSize(int& width, int& height) = 0;
  // Window size in the desktop's pointer units (what xdotool and the like use); larger drawables
  // on HiDPI screens make the two differ.
  virtual void windowSize(int& width, int& height) { pixelSize(width, height); }
  virtual Renderer& renderer() = 0;
  virtual AudioDevice& audio() = 0;
  virtual void setClipboard(const std::string& text) = 0;
  virtual std::string clipboard() = 0;
  // Show the frame just rendered (swap buffers); no-op headless.
  virtual void present() = 0;

  // True when the window's picture was lost or changed shape (first frame, expose, resize) and
  // must be drawn again even if nothing in the game changed. Reading it clears it.
  virtual bool takeRedrawRequest() = 0;
  // Blocks until an input or window event is pending or timeoutSeconds pass, without taking the
  // event. Headless: returns at once and advances nothing (its clock moves only when told).
  virtual void waitEvents(double timeoutSeconds) = 0;
  // Whether the device has a refresh-paced present (vsync); without it the driver paces frames.
  virtual bool presentWaitsForDisplay() const = 0;
  // Seconds between two display refreshes (1/60 when unknown).
  virtual double displayFrameInterval() const = 0;

  // Typed text is delivered only while active: on a phone turning it on raises the keyboard.
  virtual void setTextInput(bool active) = 0;
  // While text input is active: the focused field's text, selection and place, each time one changes.
  virtual void showTextInput(const TextInputState& state) = 0;

  // Hands an address, already checked by engine::openUrl, to the platform's opener. Returns
  // whether the opener took it.
  virtual bool openUrl(const std::string& url) = 0;
  // The folder for saved data (preferences, log), chosen from the command line when given.
  virtual std::string dataDir(const std::optional<std::string>& commandLineDir) = 0;
};

}  // namespace engine

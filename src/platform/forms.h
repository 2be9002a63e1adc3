#pragma once
// The forms layer: top-level windows of the player with twips geometry, timers, a tag, a background
// picture, and load/unload/resize/activate/key/mouse events. The process lives while a form is
// loaded: every top-level form registers here, and the message loop ends when the last one goes.
//
//   class FAbout : public Form {
//       void OnKeyDown(int keyCode, int shift) override { if (keyCode == 27) Unload(); }
//   };
//   FAbout about({.caption = "About"});
//   about.Load();               // the window exists, invisible; OnLoad has run
//   about.Move(0, 0, 4800, 3600);
//   about.SetVisible(true);

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

void FormLoaded();
void FormUnloaded();   // posts the quit message when no form is left
int LoadedFormCount();

// Twips per screen pixel (1440 per inch at the screen's resolution), horizontally and vertically.
int TwipsPerPixelX();
int TwipsPerPixelY();
// The primary screen in twips.
double ScreenWidthTwips();
double ScreenHeightTwips();
// The system's dialog frame, pixels.
int DialogFramePixelsX();
int DialogFramePixelsY();

// Runs the message loop until the last form is gone; returns the exit code.
int RunMessageLoop();

// Lets pending window messages run, `rounds` times (each round empties the queue once). Handlers of
// timers and windows can run inside.
void LetEventsRun(int rounds = 1);

// A window handle as a number (HWND on Windows).
using WindowHandle = uintptr_t;

// A picture: a bitmap and its palette (either may be 0), owned by the picture and released with it.
class Picture {
public:
    Picture(uintptr_t bitmap, uintptr_t palette, int width, int height);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    uintptr_t Bitmap() const { return m_bitmap; }
    uintptr_t Palette() const { return m_palette; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    uintptr_t m_bitmap, m_palette;
    int m_width, m_height;
};

// A picture object that owns the two handles.
std::shared_ptr<Picture> PictureFromBitmap(uintptr_t bitmap, uintptr_t palette);

enum class FormBorder { Sizable, None };

struct FormOptions {
    FormBorder border = FormBorder::Sizable;
    std::string caption;
    bool showInTaskbar = true;
    // Width and height of the freshly loaded form, client area, pixels.
    int designClientWidth = 640, designClientHeight = 480;
};

inline constexpr int kWindowNormal = 0, kWindowMinimized = 1, kWindowMaximized = 2;
// Mouse buttons of the mouse events.
inline constexpr int kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;

class Form {
public:
    class Timer {
    public:
        void SetInterval(uint32_t milliseconds);
        uint32_t Interval() const { return m_interval; }
        void SetEnabled(bool enabled);
        bool Enabled() const { return m_enabled; }

    private:
        friend class Form;
        Timer(Form& form, uint32_t id, std::function<void()> onTick)
            : m_form(form), m_id(id), m_onTick(std::move(onTick)) {}
        void Arm();
        Form& m_form;
        uint32_t m_id;
        uint32_t m_interval = 0;
        bool m_enabled = false;
        std::function<void()> m_onTick;
    };

    explicit Form(FormOptions options);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Creates the window, invisible, and runs OnLoad. False when no window could be made.
    bool Load();
    // Asks OnQueryUnload (which may refuse), runs OnUnload and destroys the window. The process
    // ends once no form is left.
    void Unload();
    bool IsLoaded() const { return m_window != 0; }
    WindowHandle Window() const { return m_window; }
    // The form that owns a window (or one of its child windows), or null.
    static Form* FromWindow(WindowHandle window);

    // Geometry, twips: the outer rectangle and the client size.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    double ClientWidth() const;
    double ClientHeight() const;
    void Move(double left, double top);
    void Move(double left, double top, double width, double height);

    std::string Caption() const;
    void SetCaption(std::string_view caption);
    // The window's icon from an .ico file; false when it cannot be loaded (the icon stays).
    bool SetIconFromFile(std::string_view path);
    // A Windows colour 0x00BBGGRR behind everything the form draws.
    void SetBackColor(uint32_t color);
    uint32_t BackColor() const { return m_backColor; }
    // The background picture, drawn at the top left over the back colour; drawn boxes are cleared.
    void SetPicture(std::shared_ptr<Picture> picture);
    const std::shared_ptr<Picture>& CurrentPicture() const { return m_picture; }
    bool Visible() const;
    void SetVisible(bool visible);
    int WindowState() const;
    void SetWindowState(int state);
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    // Redraws the form now.
    void Refresh();
    // A rectangle outline, corners in twips (both inclusive), kept with the background.
    void DrawBox(double x1, double y1, double x2, double y2, uint32_t color);

    // A timer of this form, off until enabled. Lives as long as the form object.
    Timer& AddTimer(std::function<void()> onTick);

    // Key presses of the form's child windows reach the form first (key preview).
    void PreviewKeyDown(int keyCode, int shift) { OnKeyDown(keyCode, shift); }

    // Called by the window procedure; not for other callers.
    intptr_t HandleMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

protected:
    virtual void OnLoad() {}
    // `byUser`: the user or the system asked the window to close. False keeps the form loaded.
    virtual bool OnQueryUnload(bool byUser) { return true; }
    virtual void OnUnload() {}
    virtual void OnResize() {}
    virtual void OnActivate() {}
    virtual void OnKeyDown(int keyCode, int shift) {}
    virtual void OnMouseDown(int button, int shift, double x, double y) {}
    virtual void OnMouseMove(int button, int shift, double x, double y) {}

private:
    struct Box {
        int x1, y1, x2, y2;
        uint32_t color;
    };
    void Paint(uintptr_t dc);
    void Destroyed();

    FormOptions m_options;
    WindowHandle m_window = 0;
    uintptr_t m_bigIcon = 0, m_smallIcon = 0;
    uint32_t m_backColor = 0x00F0F0F0;
    std::shared_ptr<Picture> m_picture;
    std::vector<Box> m_boxes;
    std::string m_tag;
    int m_pendingState = kWindowNormal;   // applied when the form becomes visible
    bool m_loaded = false;
    bool m_counted = false;   // counted among the loaded forms
    bool m_unloading = false;
    std::vector<std::unique_ptr<Timer>> m_timers;
};

// The modifier mask of the keyboard now: 1 Shift, 2 Ctrl, 4 Alt.
int ShiftMask();

}  // namespace kestrova

namespace kestrova {

// A picture box: a plain black child window of a form (the video window's host), invisible at first.
class PictureBox {
public:
    PictureBox() = default;
    ~PictureBox();
    PictureBox(const PictureBox&) = delete;
    PictureBox& operator=(const PictureBox&) = delete;
    bool Create(Form& form);
    WindowHandle Window() const { return m_window; }
    bool Visible() const;
    void SetVisible(bool visible);

private:
    WindowHandle m_window = 0;
};

}  // namespace kestrova
